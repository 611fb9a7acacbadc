/*
 * Hands one invocation to the running desktop app instead of a local calculator. RunLive first
 * refuses the options the app cannot honour. It then builds a keys request with absolute file
 * paths, the process umask and the limits in milliseconds, sends it with live::Ask, and maps the
 * outcome to a LiveOutcome. Output is printed only for a reply or for an outcome that settles the
 * run. The cases where nothing was done come back as kTryAgain or kUnreachable, and the caller
 * decides what follows.
 */
#include "cli/live_session.h"

#include <cmath>
#include <filesystem>

#include "cli/session.h"
#include "session/state_report.h"
#include "session/tool_files.h"
#include "session/live_socket.h"
#include "storage/atomic_file.h"

namespace vexlo::cli {

namespace {

namespace fs = std::filesystem;

// The app opens the files itself, from its own working folder.
std::string Absolute(const std::optional<fs::path>& path) {
    // An option that was not given stays an empty string in the request.
    if (!path) return {};
    std::error_code ec;
    const fs::path absolute = fs::absolute(*path, ec);
    // When fs::absolute fails, the path is passed on as given, so a relative name is then taken
    // from the app's own working folder.
    return (ec ? *path : absolute).string();
}

uint32_t ToMilliseconds(double seconds) {
    // LimitMilliseconds gives 0 for zero or negative seconds and at least 1 ms otherwise. Values
    // parsed from the command line are at most 86400 s, so 86400000 ms fits a uint32_t.
    return static_cast<uint32_t>(LimitMilliseconds(seconds));
}

}  // namespace

std::string LiveRefusal(const Options& options) {
    std::string refused;
    // Each refused option adds a line of its own, so several given together are all reported; an
    // empty result means none of them was given.
    auto refuse = [&](bool given, const char* option, const char* why) {
        if (given) refused += std::string(kToolName) + ": " + option + " cannot be used while the Vexlo app is running: " + why + "\n";
    };
    refuse(options.trace, "--trace", "the app's calculator runs its programs in the window");
    refuse(options.realSpeed, "--real-speed", "programs run at the app's own speed (its Options menu)");
    refuse(options.noThrottle, "--no-throttle", "programs run at the app's own speed (its Options menu)");
    refuse(options.pasteText.has_value(), "--paste", "use Paste Special in the app, or leave the app closed");
    return refused;
}

LiveOutcome RunLive(const Options& options, const KeyInput& input, const fs::path& socket,
                    std::chrono::steady_clock::time_point deadline, std::ostream& out, std::ostream& err,
                    const std::function<bool()>& keepWaiting) {
    // A refusal is answered without contacting the app at all, with the usage exit code.
    if (const std::string refused = LiveRefusal(options); !refused.empty()) {
        err << refused << kToolName << ": close the app, or leave the option out to press the keys in it.\n";
        return {LiveOutcome::kAnswered, kExitUsage, {}};
    }
    live::Request request;
    request.kind = live::Request::kKeys;
    request.keys.assign(input.keys.begin(), input.keys.end());
    request.stateFile = Absolute(options.stateFile);
    request.programFile = Absolute(options.programFile);
    request.exportState = Absolute(options.exportState);
    request.saveProgram = Absolute(options.saveProgram);
    request.json = options.json;
    request.settle = options.settle;
    request.maxRunMs = ToMilliseconds(options.maxRunSeconds);
    request.waitMs = ToMilliseconds(options.waitSeconds);
    // The files the app makes for us get our mode, not the app's.
    request.umask = ProcessUmask();

    live::ExchangeLimits limits;
    limits.deadline = deadline;
    limits.keepWaiting = keepWaiting;
    const live::Outcome outcome = live::Ask(socket, request, limits);
    const std::string why = Printable(outcome.error);
    switch (outcome.kind) {
    case live::Outcome::kReplied:
        // kNotStarted means the app did not begin the request, so it counts as nothing done and
        // the caller may try again; the reply's output is not printed then.
        if (outcome.reply->status == live::Reply::kNotStarted) return {LiveOutcome::kTryAgain, 0, {}};
        out << outcome.reply->out << std::flush;
        err << outcome.reply->err;
        return {LiveOutcome::kAnswered, outcome.reply->exitCode, {}};
    case live::Outcome::kNoServer:
    case live::Outcome::kNotTaken:
        // why is kept so that the caller can report it if retrying gives up.
        return {LiveOutcome::kTryAgain, 0, why};
    case live::Outcome::kUnreachable:
        return {LiveOutcome::kUnreachable, 0, why};
    case live::Outcome::kFailed:
        // With a known peer version the message names both link versions. Either way nothing was
        // done, so this ends as a file error rather than as an unknown outcome.
        if (outcome.peerVersion) {
            err << kToolName << ": the running Vexlo app speaks version " << *outcome.peerVersion
                << " of the live link and this vexlo-cli version " << live::kProtocolVersion
                << "; nothing was done. Close the app (it saves the memory) and run the command again, or use "
                   "the vexlo-cli of the app's version.\n";
        } else {
            err << kToolName << ": the running Vexlo app did not take the request: " << why << "; nothing was done\n";
        }
        return {LiveOutcome::kAnswered, kExitFileError, {}};
    // Unlike kFailed, the request may have been acted on here, so a distinct exit code tells the
    // user to check the files before sending it again.
    case live::Outcome::kUnknown:
        err << kToolName << ": the request was sent to the running Vexlo app, but its outcome is unknown: " << why
            << ". The keys may or may not have been pressed and the files may or may not have been written; "
               "check before sending it again.\n";
        return {LiveOutcome::kAnswered, kExitUnknown, {}};
    case live::Outcome::kInterrupted:
        break;
    }
    // Interrupted: the app stops what the keys started; the caller ends by
    // the signal.
    return {LiveOutcome::kAnswered, kExitOk, {}};
}

}  // namespace vexlo::cli
