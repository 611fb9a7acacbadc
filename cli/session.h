// One run of vexlo-cli: read the command line, set the calculator up, press
// the keys, write the files asked for and print the result. With --memory
// the run first becomes the memory's one owner (session/owner_lock.h), or,
// while the desktop app owns it, hands its keys and files to the app over
// the live link (cli/live_session.h).
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace vexlo {
class CSignalWatch;
}

namespace vexlo::cli {

// Exit codes.
constexpr int kExitOk = 0;
constexpr int kExitFileError = 1;
constexpr int kExitUsage = 2;
constexpr int kExitRunStopped = 3;
constexpr int kExitBusy = 4;      // the memory stayed in use, or the app could not be reached: nothing was done
constexpr int kExitUnknown = 5;   // the app took the request and then went quiet: it may or may not be done

// args: the arguments after the program name. signals (may be null): the
// process's signal watch; when it reports a signal the run stops, saves the
// memory and returns, and the caller ends the process by that signal.
// Returns the exit code.
int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
           CSignalWatch* signals = nullptr);

}  // namespace vexlo::cli
