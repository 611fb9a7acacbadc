// Runs the built vexlo-cli as a child process: arguments, standard input and
// extra environment in; exit code, standard output and standard error out.
#pragma once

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
    std::vector<std::string> args;
    std::string input;                                       // standard input
    std::vector<std::pair<std::string, std::string>> env;    // set or replaced
};

// The path of the built tool.
const char* CliPath();

// Runs the tool and waits for it (killing it after timeoutSeconds).
CliResult RunTool(const CliCall& call, int timeoutSeconds = 120);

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
