// vexlo-cli: the calculator from the shell.
#include <poll.h>

#include <iostream>
#include <string>
#include <vector>

#include "cli/session.h"
#include "session/signal_watch.h"

namespace {

// Standard output is a pipe whose reader has gone (head, a closed pager).
bool OutputReaderGone() {
    pollfd p{1, POLLOUT, 0};
    return ::poll(&p, 1, 0) == 1 && (p.revents & POLLERR) != 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Before any other thread starts: SIGINT, SIGTERM and SIGHUP stop the
    // run in good order, and a closed standard output only ends the output.
    // The watch's thread starts only when the tool may wait or run long.
    vexlo::CSignalWatch signals(vexlo::CSignalWatch::Start::kWhenNeeded);
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + (argc > 0 ? argc : 0));
    const int code = vexlo::cli::RunCli(args, std::cout, std::cerr, &signals);
    std::cout.flush();
    const bool outputFailed = !std::cout;
    // Stopped by a signal: the memory is saved by now; end as the signal asks.
    if (const int signal = signals.Poll(); signal != 0) vexlo::CSignalWatch::DieBy(signal);
    if (outputFailed && !OutputReaderGone()) {
        std::cerr << "vexlo-cli: the output could not be written\n";
        return vexlo::cli::kExitFileError;
    }
    return code;
}
