// vexlo-cli --memory while the desktop app runs: the keys and files of the
// command line go to the app's calculator over the live link
// (session/live_link.h), which presses them as typed keys are pressed, and
// the tool prints what the app answers.
//
// Threads: the tool's main thread; RunLive blocks until the app answers
// (for as long as the keys' program runs take) or keepWaiting says stop.
#pragma once

#include <functional>
#include <ostream>

#include "cli/key_input.h"
#include "cli/options.h"

namespace vexlo::cli {

struct LiveOutcome {
    int exitCode = 0;
    // The app was closing and did nothing: the memory is about to be free,
    // try again.
    bool retry = false;
};

// The options the live calculator cannot honour, each with why; empty when
// the run may go to the app.
std::string LiveRefusal(const Options& options);

// Sends the run to the app connected on fd and prints its answer.
LiveOutcome RunLive(const Options& options, const KeyInput& input, int fd, std::ostream& out, std::ostream& err,
                    const std::function<bool()>& keepWaiting);

}  // namespace vexlo::cli
