#include "cli/session.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <mutex>
#include <optional>
#include <thread>

#include "cli/key_input.h"
#include "cli/live_session.h"
#include "cli/options.h"
#include "display/paste_special.h"
#include "session/calc_session.h"
#include "session/lifecycle.h"
#include "session/signal_watch.h"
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
// The least time the running app is given to take a request, whatever
// --wait-seconds says: a window busy drawing is not a window that is gone.
constexpr std::chrono::milliseconds kLeastTakeWait{1000};

int Usage(std::ostream& err, const std::string& message) {
    err << kToolName << ": " << message << "\n"
        << "Try '" << kToolName << " --help' for more information.\n";
    return kExitUsage;
}

std::chrono::milliseconds Milliseconds(double seconds) {
    return std::chrono::milliseconds(LimitMilliseconds(seconds));
}

// What one run was asked to do, and where it reports.
struct Run {
    const Options& options;
    const KeyInput& input;
    std::ostream& out;
    std::ostream& err;
    CSignalWatch* signals;

    bool Interrupted() const { return signals != nullptr && signals->Poll() != 0; }
};

ToolFiles FilesOf(const Options& o) { return {o.stateFile, o.programFile, o.exportState, o.saveProgram, std::nullopt}; }

// While it is set up, a signal stops a run as a key pressed during it does.
// The signals are held from here on; they are watched as soon as a run
// starts, or at once when the trace's output may keep the tool waiting.
class CStopOnSignal final : public ISessionObserver {
public:
    CStopOnSignal(CSignalWatch* signals, CCalcSession& session, bool watchAtOnce)
        : m_signals(signals), m_session(session) {
        if (!m_signals) return;
        m_signals->OnSignal([&session] { session.StopRun(); });
        if (watchAtOnce) m_signals->WatchNow();
        m_session.AddObserver(this);
    }
    ~CStopOnSignal() override {
        if (!m_signals) return;
        m_session.RemoveObserver(this);
        m_signals->OnSignal({});
    }
    CStopOnSignal(const CStopOnSignal&) = delete;
    CStopOnSignal& operator=(const CStopOnSignal&) = delete;

    void RunningChanged(bool running) override {
        if (running) m_signals->WatchNow();
    }

private:
    CSignalWatch* m_signals;
    CCalcSession& m_session;
};

// Presses the keys, in the session's turn; returns true when a run had to
// be stopped by --max-run-seconds (the remaining keys are not pressed then).
bool PressKeys(const Run& run, CCalcSession& session) {
    const Options& options = run.options;
    if (options.trace) {
        session.SetLineObserver([&run](const CalcState& state, int line, int row) {
            run.out << TraceProgramLine(state, line, row) << "\n" << std::flush;
        });
        if (options.settle) session.Settle();
        run.out << TraceKeyLine(-1, session.Display()) << "\n" << std::flush;
    }
    const auto runLimit = Milliseconds(options.maxRunSeconds);
    bool runStopped = false;
    for (const int key : run.input.keys) {
        if (run.Interrupted()) break;
        runStopped = !session.PressAndWait(key, runLimit);
        if (options.settle) session.Settle();
        if (options.trace) run.out << TraceKeyLine(key, session.Display()) << "\n" << std::flush;
        if (runStopped) break;
    }
    if (options.settle && !run.Interrupted()) session.Settle();
    session.SetLineObserver({});
    return runStopped;
}

// What one run in this process ends with.
struct Outcome {
    int exitCode = kExitOk;
    std::string report;   // standard output, printed once the memory is saved
};

// The run itself, in the session's turn: the calculator starts as the
// desktop app starts it, takes the files, the paste and the keys, and
// closes as the window does.
Outcome RunInSession(const Run& run, CCalcSession& session, const fs::path* settings) {
    const Options& options = run.options;
    CalcState& s = session.State();
    std::optional<CSettingsStore> store;
    WindowSettings window;
    if (settings) {
        store.emplace(*settings);
        SetDefaultFolders(window);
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
    int windowEnd = session.WindowEnd();
    std::string errors;
    if (!LoadToolFiles(s, files, windowEnd, errors)) {
        run.err << errors;
        return {kExitFileError, {}};
    }

    // Paste Special's reading of a text, as its OK stores it.
    if (options.pasteText) {
        session.Locked([&options](CalcState& state) {
            const int choice = options.pasteAs >= 0 ? options.pasteAs : PasteChoiceOf(state.m_mode);
            state.StorePasted(ReadPasteText(*options.pasteText).values[static_cast<size_t>(choice)]);
        });
    }

    // Runs go at the speed asked for here, whatever the calculator's own
    // option says.
    session.SetRunSpeed({!options.realSpeed, !options.noThrottle});
    const bool runStopped = PressKeys(run, session);

    // Interrupted, the run only saves the memory, as the app does.
    Outcome outcome;
    bool fileFailed = false;
    if (!run.Interrupted()) {
        outcome.report = ToolReport(s, session.Display(), options.json, options.trace);
        fileFailed = !SaveToolFiles(s, files, session.WindowEnd(), errors);
        run.err << errors;
    }

    // Closing as the window does (a run ended, program mode left, the
    // memory back to the store).
    if (store) {
        window.windowEnd = session.WindowEnd();
        if (!CloseCalculator(s, *store, window)) {
            run.err << MemoryNotSavedLine(store->WriteProblem());
            fileFailed = true;
        }
    }
    outcome.exitCode = fileFailed ? kExitFileError : (runStopped ? kExitRunStopped : kExitOk);
    return outcome;
}

// The calculator of this process: fresh, or the continuous memory from
// the settings file (which this run owns by then). The whole run is one
// job of the session, as a request of the tool is one job in the app.
int RunHere(const Run& run, const fs::path* settings) {
    SessionConfig config;
    config.worker = false;     // the tool's one thread holds the turn
    config.blanking = false;   // a shell sees the display once, at the end
    CCalcSession session(config);
    CStopOnSignal stopOnSignal(run.signals, session, run.options.trace);
    Outcome outcome;
    session.Post([&](CCalcSession& turn) { outcome = RunInSession(run, turn, settings); });
    session.Close();
    // A closed standard output only ends the output: the memory is saved
    // by now.
    run.out << outcome.report << std::flush;
    return outcome.exitCode;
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
    std::string unreachable;   // why the running app could not be reached, when it could not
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
        // Waiting for the memory or for the app: a signal must end it.
        if (run.signals) run.signals->WatchNow();
        // The app owns the memory: its calculator takes the keys. It is
        // given a moment to take them even when the wait is shorter.
        if (!socket.empty()) {
            const auto takeBy = std::max(deadline, std::chrono::steady_clock::now() + kLeastTakeWait);
            const LiveOutcome live = RunLive(run.options, run.input, socket, takeBy, run.out, run.err,
                                             [&run] { return !run.Interrupted(); });
            if (live.kind == LiveOutcome::kAnswered) return live.exitCode;
            unreachable = live.kind == LiveOutcome::kUnreachable ? live.why : std::string();
        }
        if (run.Interrupted()) return kExitOk;   // nothing was loaded, nothing to save
        if (std::chrono::steady_clock::now() >= deadline) {
            if (!unreachable.empty()) {
                const double waited = std::max(run.options.waitSeconds, kLeastTakeWait.count() / 1000.0);
                run.err << kToolName << ": the running Vexlo app cannot be reached within " << waited << " s: " << unreachable
                        << " (it may be stopped or hung); nothing was done\n";
                return kExitBusy;
            }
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
