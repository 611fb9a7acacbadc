#include "cli/session.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <mutex>
#include <optional>

#include "cli/cli_host.h"
#include "cli/key_input.h"
#include "cli/options.h"
#include "cli/report.h"
#include "display/paste_special.h"
#include "storage/program_file.h"
#include "storage/settings.h"
#include "storage/settings_store.h"
#include "storage/state_file.h"

namespace vexlo::cli {
namespace {

constexpr const char* kProgramName = "vexlo-cli";

int Usage(std::ostream& err, const std::string& message) {
    err << kProgramName << ": " << message << "\n"
        << "Try '" << kProgramName << " --help' for more information.\n";
    return kExitUsage;
}

void Report(std::ostream& err, const StorageResult& result) {
    err << kProgramName << ": " << Printable(result.message);
    if (!result.detail.empty()) err << " (" << Printable(result.detail) << ")";
    err << "\n";
}

// ".vxl" in any letter case is the binary form; any other name a listing.
bool IsBinaryProgram(const std::filesystem::path& path) {
    std::string ext = path.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext == ".vxl";
}

std::chrono::milliseconds RunLimit(double seconds) {
    if (seconds <= 0.0) return std::chrono::milliseconds(0);
    // Never round a limit down to "no limit".
    return std::chrono::milliseconds(std::max<long long>(1, std::llround(seconds * 1000.0)));
}

}  // namespace

int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    Options options;
    std::string error;
    if (!ParseCommandLine(args, options, error)) return Usage(err, error);
    if (options.help) {
        out << HelpText();
        return kExitOk;
    }
    if (options.version) {
        out << kProgramName << " " << VEXLO_VERSION << "\n";
        return kExitOk;
    }

    // Every key is read and checked before the first one is pressed.
    const KeyInput input = CollectKeys(options.keys);
    if (input.status == KeyInput::kUsageError) return Usage(err, input.message);
    if (input.status == KeyInput::kFileError) {
        err << kProgramName << ": " << input.message << "\n";
        return kExitFileError;
    }

    CCliHost host;
    CalcState& s = host.State();

    // The continuous memory, as the desktop app loads it before the
    // calculator is switched on.
    std::optional<CSettingsStore> store;
    WindowSettings window;
    if (options.memory) {
        const std::filesystem::path path = CSettingsStore::DefaultPath();
        if (path.empty()) {
            err << kProgramName << ": no settings folder: neither XDG_CONFIG_HOME nor HOME is set\n";
            return kExitFileError;
        }
        store.emplace(path);
        window.programsFolder = DefaultProgramsFolder();
        window.statesFolder = DefaultStatesFolder();
        LoadSettings(s, *store, window);
        // An unreadable file has been set aside; the memory starts afresh.
        if (const std::string problem = store->LoadProblem(); !problem.empty())
            err << kProgramName << ": warning: " << Printable(problem) << "\n";
        host.SetWindowEnd(window.windowEnd);
    }

    {
        std::lock_guard lk(s.m_lock);
        s.PressOn();
    }

    if (options.stateFile) {
        int windowEnd = host.WindowEnd();
        const StorageResult imported = ImportStateFile(s, *options.stateFile, windowEnd);
        if (!imported) {
            Report(err, imported);
            return kExitFileError;
        }
        host.SetWindowEnd(windowEnd);
        std::lock_guard lk(s.m_lock);
        s.Refresh();
    }
    if (options.programFile) {
        const StorageResult loaded = IsBinaryProgram(*options.programFile)
                                         ? ReadProgramBinary(s, *options.programFile)
                                         : ReadProgramListing(s, *options.programFile);
        if (!loaded) {
            Report(err, loaded);
            return kExitFileError;
        }
        // A listing is read from its line 000 on; one whose numbers start
        // elsewhere loads nothing, which the calculator does not report.
        std::lock_guard lk(s.m_lock);
        if (s.m_program.m_lastLine == 0)
            err << kProgramName << ": warning: no program lines were loaded from "
                << Printable(options.programFile->string()) << "\n";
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

    if (options.trace) {
        host.SetLineObserver([&out](const CalcState& state, int line, int row) {
            out << TraceProgramLine(state, line, row) << "\n" << std::flush;
        });
        if (options.settle) host.Settle();
        out << TraceKeyLine(-1, host.Lcd().Read()) << "\n" << std::flush;
    }

    const auto runLimit = RunLimit(options.maxRunSeconds);
    bool runStopped = false;
    for (const int key : input.keys) {
        runStopped = !host.Press(key, runLimit);
        if (options.settle) host.Settle();
        if (options.trace) out << TraceKeyLine(key, host.Lcd().Read()) << "\n" << std::flush;
        // A run that had to be stopped ends the keys.
        if (runStopped) break;
    }
    if (options.settle) host.Settle();

    std::string report;
    {
        std::lock_guard lk(s.m_lock);
        s.m_fastExecution = fastOption;
        s.m_noThrottle = false;
        const CLcdModel::Snapshot snapshot = host.Lcd().Read();
        if (options.json)
            report = JsonReport(s, snapshot) + "\n";
        else if (!options.trace)
            report = HumanLine(snapshot) + "\n";
    }

    bool fileFailed = false;
    if (options.exportState) {
        const StorageResult exported = ExportStateFile(s, *options.exportState, host.WindowEnd());
        if (!exported) {
            Report(err, exported);
            fileFailed = true;
        }
    }
    if (options.saveProgram) {
        const std::filesystem::path& path = *options.saveProgram;
        const StorageResult saved =
            IsBinaryProgram(path) ? WriteProgramBinary(s, path) : WriteProgramListing(s, path, FileTitle(path));
        if (!saved) {
            Report(err, saved);
            fileFailed = true;
        }
    }

    // Closing as the window does (a run ended, program mode left), then the
    // memory goes back to the store.
    host.Close();
    if (store) {
        window.windowEnd = host.WindowEnd();
        SaveSettings(s, *store, window);
        if (!store->Flush()) {
            err << kProgramName << ": the settings could not be written to " << Printable(store->Path().string())
                << "\n";
            fileFailed = true;
        }
    }

    out << report << std::flush;
    if (fileFailed) return kExitFileError;
    return runStopped ? kExitRunStopped : kExitOk;
}

}  // namespace vexlo::cli
