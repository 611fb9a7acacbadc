// vexlo-cli --memory while the desktop app runs: the keys and files of the
// command line go to the app's calculator over the live link
// (session/live_link.h), which presses them as typed keys are pressed, and
// the tool prints what the app answers.
//
// Threads: the tool's main thread. RunLive blocks: until the deadline while
// the app has not taken the request, and after that for as long as the app
// keeps saying that it is working on it (the keys' program runs may take
// long), or until keepWaiting says stop.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>

#include "cli/key_input.h"
#include "cli/options.h"

namespace vexlo::cli {

struct LiveOutcome {
    enum Kind {
        kAnswered,      // exitCode is the run's (what the app answered has been printed)
        kTryAgain,      // nothing was done and the memory may soon be free: nobody listens, or
                        // the app closed without taking the request, or is closing
        kUnreachable,   // the app did not take the request by the deadline: nothing was done
    };
    Kind kind = kAnswered;
    int exitCode = 0;
    std::string why;   // kUnreachable: what was seen
};

// The options the live calculator cannot honour, each with why; empty when
// the run may go to the app.
std::string LiveRefusal(const Options& options);

// Sends the run to the app listening at socket and prints its answer.
// deadline bounds connecting, sending and the wait until the app takes
// the request.
LiveOutcome RunLive(const Options& options, const KeyInput& input, const std::filesystem::path& socket,
                    std::chrono::steady_clock::time_point deadline, std::ostream& out, std::ostream& err,
                    const std::function<bool()>& keepWaiting);

}  // namespace vexlo::cli
