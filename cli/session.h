// One run of vexlo-cli: read the command line, set the calculator up, press
// the keys, write the files asked for and print the result.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace vexlo::cli {

// Exit codes.
constexpr int kExitOk = 0;
constexpr int kExitFileError = 1;
constexpr int kExitUsage = 2;
constexpr int kExitRunStopped = 3;

// args: the arguments after the program name. Returns the exit code.
int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace vexlo::cli
