#include "cli/session.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <mutex>
#include <optional>
#include <thread>

#include "cli/cli_host.h"
#include "cli/key_input.h"
#include "cli/live_session.h"
#include "cli/options.h"
#include "display/paste_special.h"
#include "session/signal_watch.h"
#include "session/lifecycle.h"
#include "cli/cli_report.h"
#include "session/state_report.h"
#include "session/live_socket.h"
#include "session/owner_lock.h"
#include "storage/settings.h"
#include "storage/settings_store.h"
#include "session/tool_files.h"

namespace vexlo::cli {
namespace {

namespace fs = std::filesystem;

constexpr std::chrono::milliseconds kOwnerPoll{50};

int Usage(std::ostream& err, const std::string& message) {
    err << kToolName << ": " << message << "\n"
        << "Try '" << kToolName << " --help' for more information.\n";
    return kExitUsage;
}

std::chrono::milliseconds Milliseconds(double seconds) {
    if (seconds <= 0.0) return std::chrono::milliseconds(0);
    // Never round a limit down to "no limit".
    return std::chrono::milliseconds(std::max<long long>(1, std::llround(seconds * 1000.0)));
}

// What one run was asked to do, and where it reports.
struct Run {
    const Options& options;
    const KeyInput& input;
    std::ostream& out;
    std::ostream& err;
    CSignalWatch* signals;

    bool Interrupted() const { return signals != nullptr && signals->Received() != 0; }
};

ToolFiles FilesOf(const Options& o) { return {o.stateFile, o.programFile, o.exportState, o.saveProgram}; }

// While it is set up, a signal stops a run as a key pressed during it does.
class CStopOnSignal {
public:
    CStopOnSignal(CSignalWatch* signals, CalcState& s) : m_signals(signals) {
        if (!m_signals) return;
        m_signals->OnSignal([&s] {
            std::lock_guard lk(s.m_lock);
            if (s.m_program.m_eventExists) s.RequestStop();
        });
    }
    ~CStopOnSignal() {
        if (m_signals) m_signals->OnSignal({});
    }
    CStopOnSignal(const CStopOnSignal&) = delete;
    CStopOnSignal& operator=(const CStopOnSignal&) = delete;

private:
    CSignalWatch* m_signals;
};

// Presses the keys; returns true when a run had to be stopped by
// --max-run-seconds (the remaining keys are not pressed then).
bool PressKeys(const Run& run, CCliHost& host) {
    const Options& options = run.options;
    if (options.trace) {
        host.SetLineObserver([&run](const CalcState& state, int line, int row) {
            run.out << TraceProgramLine(state, line, row) << "\n" << std::flush;
        });
        if (options.settle) host.Settle();
        run.out << TraceKeyLine(-1, host.Lcd().Read()) << "\n" << std::flush;
    }
    const auto runLimit = Milliseconds(options.maxRunSeconds);
    bool runStopped = false;
    for (const int key : run.input.keys) {
        if (run.Interrupted()) break;
        runStopped = !host.Press(key, runLimit);
        if (options.settle) host.Settle();
        if (options.trace) run.out << TraceKeyLine(key, host.Lcd().Read()) << "\n" << std::flush;
        if (runStopped) break;
    }
    if (options.settle && !run.Interrupted()) host.Settle();
    host.SetLineObserver({});
    return runStopped;
}

// The calculator of this process: fresh, or the continuous memory from
// the settings file (which this run owns by then).
int RunHere(const Run& run, const fs::path* settings) {
    const Options& options = run.options;
    CCliHost host;
    CalcState& s = host.State();
    CStopOnSignal stopOnSignal(run.signals, s);

    // The calculator starts as the desktop app starts it.
    std::optional<CSettingsStore> store;
    WindowSettings window;
    if (settings) {
        store.emplace(*settings);
        window.programsFolder = DefaultProgramsFolder();
        window.statesFolder = DefaultStatesFolder();
    }
    StartCalculator(s, store ? &*store : nullptr, window);
    // An unreadable file has been set aside; the memory starts afresh.
    if (store) {
        if (const std::string problem = store->LoadProblem(); !problem.empty())
            run.err << kToolName << ": warning: " << Printable(problem) << "\n";
    }
    // The tool's calculator is always on; its files come in as the menu
    // commands bring them, with the calculator on.
    SwitchOnAtStart(s, true);

    const ToolFiles files = FilesOf(options);
    int windowEnd = host.WindowEnd();
    std::string errors;
    if (!LoadToolFiles(s, files, windowEnd, errors)) {
        run.err << errors;
        return kExitFileError;
    }

    // Paste Special's reading of a text, as its OK stores it.
    if (options.pasteText) {
        std::lock_guard lk(s.m_lock);
        const int choice = options.pasteAs >= 0 ? options.pasteAs : PasteChoiceOf(s.m_mode);
        StorePasted(s, ReadPasteText(*options.pasteText).values[static_cast<size_t>(choice)]);
    }

    // Runs go at the speed asked for here; the calculator's own option is
    // put back before anything is saved.
    bool fastOption = false;
    {
        std::lock_guard lk(s.m_lock);
        fastOption = s.m_fastExecution;
        s.m_fastExecution = !options.realSpeed;
        s.m_noThrottle = options.noThrottle;
    }
    const bool runStopped = PressKeys(run, host);
    {
        std::lock_guard lk(s.m_lock);
        s.m_fastExecution = fastOption;
        s.m_noThrottle = false;
    }

    // Interrupted, the run only saves the memory, as the app does.
    const bool interrupted = run.Interrupted();
    std::string report;
    bool fileFailed = false;
    if (!interrupted) {
        report = ToolReport(s, host.Lcd().Read(), options.json, options.trace);
        fileFailed = !SaveToolFiles(s, files, host.WindowEnd(), errors);
        run.err << errors;
    }

    // Closing as the window does (a run ended, program mode left, the
    // memory back to the store).
    if (store) {
        window.windowEnd = host.WindowEnd();
        if (!CloseCalculator(s, *store, window)) {
            run.err << MemoryNotSavedLine(store->WriteProblem());
            fileFailed = true;
        }
    }
    host.Close();

    // A closed standard output only ends the output: the memory is saved
    // by now.
    run.out << report << std::flush;
    if (fileFailed) return kExitFileError;
    return runStopped ? kExitRunStopped : kExitOk;
}

// --memory: the run becomes the memory's one owner, or, while the desktop
// app owns it, hands its keys to the app; a run of another vexlo-cli is
// waited for.
int RunWithMemory(const Run& run) {
    // A signal while waiting for the memory or for the app ends the wait in
    // good order (the app then stops what the keys started).
    if (run.signals) run.signals->OnSignal([] {});
    const fs::path settings = CSettingsStore::DefaultPath();
    if (settings.empty()) {
        run.err << kToolName << ": no settings folder: neither XDG_CONFIG_HOME nor HOME is set\n";
        return kExitFileError;
    }
    COwnerLock owner(COwnerLock::LockPathFor(settings));
    const fs::path socket = live::SocketPathFor(settings);
    const auto deadline = std::chrono::steady_clock::now() + Milliseconds(run.options.waitSeconds);
    for (;;) {
        switch (owner.TryAcquire()) {
        case COwnerLock::Result::kAcquired:
            return RunHere(run, &settings);   // the lock is held until the run ends
        case COwnerLock::Result::kNoLock:
            run.err << kToolName << ": warning: the calculator's memory cannot be locked: "
                    << Printable(owner.Problem()) << "\n";
            return RunHere(run, &settings);
        case COwnerLock::Result::kBusy:
            break;
        }
        // The app owns the memory: its calculator takes the keys.
        if (!socket.empty()) {
            std::string why;
            const int fd = live::Connect(socket, why);
            if (fd >= 0) {
                const LiveOutcome live = RunLive(run.options, run.input, fd, run.out, run.err,
                                                 [&run] { return !run.Interrupted(); });
                ::close(fd);
                if (!live.retry) return live.exitCode;
            }
        }
        if (run.Interrupted()) return kExitOk;   // nothing was loaded, nothing to save
        if (std::chrono::steady_clock::now() >= deadline) {
            run.err << kToolName << ": the calculator's memory is still in use after "
                    << run.options.waitSeconds << " s, by another vexlo-cli";
            if (socket.empty())
                run.err << " or by the Vexlo app (XDG_RUNTIME_DIR is not set, so a running app cannot be reached)";
            run.err << "\n";
            return kExitBusy;
        }
        std::this_thread::sleep_for(kOwnerPoll);
    }
}

}  // namespace

int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, CSignalWatch* signals) {
    Options options;
    std::string error;
    if (!ParseCommandLine(args, options, error)) return Usage(err, error);
    if (options.help) {
        out << HelpText();
        return kExitOk;
    }
    if (options.version) {
        out << kToolName << " " << VEXLO_VERSION << "\n";
        return kExitOk;
    }

    // Every key is read and checked before the first one is pressed.
    const KeyInput input = CollectKeys(options.keys);
    if (input.status == KeyInput::kUsageError) return Usage(err, input.message);
    if (input.status == KeyInput::kFileError) {
        err << kToolName << ": " << input.message << "\n";
        return kExitFileError;
    }

    const Run run{options, input, out, err, signals};
    return options.memory ? RunWithMemory(run) : RunHere(run, nullptr);
}

}  // namespace vexlo::cli
