// Runs the built vexlo-cli as a child process: arguments, standard input and
// extra environment in; exit code, standard output and standard error out.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace vexlo::testing {

struct CliResult {
    int exitCode = -1;        // -1 when the child did not exit normally
    std::string out;
    std::string err;
    bool timedOut = false;
};

struct CliCall {
    std::string program;                                     // empty: the built vexlo-cli
    std::vector<std::string> args;
    std::string input;                                       // standard input
    std::vector<std::pair<std::string, std::string>> env;    // set or replaced
};

// A call whose settings, home and runtime folders lie in a test's own
// folders: the user's real settings are never touched.
CliCall IsolatedCall(std::vector<std::string> args, const std::filesystem::path& configHome,
                     const std::filesystem::path& home, const std::filesystem::path& runtime);

// The path of the built tool.
const char* CliPath();

// Runs the tool and waits for it (killing it after timeoutSeconds).
CliResult RunTool(const CliCall& call, int timeoutSeconds = 120);

// A program left running while the test goes on; its output goes to files.
class CBackgroundProcess {
public:
    // closedOutput: standard output is a pipe whose reader has already gone.
    explicit CBackgroundProcess(const CliCall& call, bool closedOutput = false);
    ~CBackgroundProcess();   // kills it if it still runs
    CBackgroundProcess(const CBackgroundProcess&) = delete;
    CBackgroundProcess& operator=(const CBackgroundProcess&) = delete;

    bool Started() const { return m_pid > 0; }
    void Signal(int signal);
    // Waits for the end (killing it after timeoutSeconds).
    CliResult Wait(int timeoutSeconds = 60);
    // Has it ended? (Does not wait.)
    bool Ended();
    // The signal that ended it, 0 when it exited.
    int EndSignal() const { return m_endSignal; }

private:
    pid_t m_pid = -1;
    int m_status = 0;
    bool m_reaped = false;
    int m_endSignal = 0;
    std::string m_outFile;
    std::string m_errFile;
};

// A folder of its own for one test, removed afterwards.
class CTempFolder {
public:
    CTempFolder();
    ~CTempFolder();
    CTempFolder(const CTempFolder&) = delete;
    CTempFolder& operator=(const CTempFolder&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    std::filesystem::path operator/(const std::string& name) const { return m_path / name; }
    // Writes a file in the folder and returns its path.
    std::filesystem::path Write(const std::string& name, const std::string& text) const;

private:
    std::filesystem::path m_path;
};

std::string ReadWholeFile(const std::filesystem::path& path);

}  // namespace vexlo::testing
