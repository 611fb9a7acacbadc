// The command line of vexlo-cli: options and keys, read in the order given.
//
// KEY arguments and -k files are kept in command-line order, so
// "vexlo-cli 1 2 -k more.keys +" presses 1, 2, the keys of more.keys, then +.
// "--" ends the options; a lone "-" is the subtract key.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vexlo::cli {

// Where keys come from: one command-line argument (which may hold several
// tokens separated by blanks) or a keys file ("-" for standard input).
struct KeySource {
    enum Kind { kArgument, kFile };
    Kind kind = kArgument;
    std::string text;   // the argument, or the file name as given
};

struct Options {
    bool help = false;
    bool version = false;
    std::vector<KeySource> keys;
    std::optional<std::filesystem::path> stateFile;      // -s, --state
    std::optional<std::filesystem::path> programFile;    // -p, --program
    std::optional<std::filesystem::path> exportState;    // -o, --export-state
    std::optional<std::filesystem::path> saveProgram;    // --save-program
    bool memory = false;
    bool realSpeed = false;
    bool noThrottle = false;
    double maxRunSeconds = 60.0;   // 0: no limit
    bool settle = false;
    bool trace = false;
    bool json = false;
    double waitSeconds = 10.0;     // --memory: how long to wait for the memory
    bool waitSecondsGiven = false;
    // --paste TEXT [--as BASE]: Paste Special's reading of TEXT goes into X
    // before the keys; pasteAs is a PasteChoice, or -1 for the one the
    // number mode preselects.
    std::optional<std::string> pasteText;
    int pasteAs = -1;
};

// Reads the arguments after the program name. On a usage error returns
// false with the message (without the program name) in error.
bool ParseCommandLine(const std::vector<std::string>& args, Options& options, std::string& error);

// The --help text.
std::string HelpText();

// A time limit of the command line (seconds, as ParseCommandLine takes
// them) in whole milliseconds, half up: 0 for none, and never rounded down
// to none.
long long LimitMilliseconds(double seconds);

}  // namespace vexlo::cli
