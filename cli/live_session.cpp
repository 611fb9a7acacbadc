#include "cli/live_session.h"

#include <cmath>
#include <filesystem>

#include "cli/session.h"
#include "session/state_report.h"
#include "session/tool_files.h"
#include "session/live_socket.h"

namespace vexlo::cli {

namespace {

namespace fs = std::filesystem;

// The app opens the files itself, from its own working folder.
std::string Absolute(const std::optional<fs::path>& path) {
    if (!path) return {};
    std::error_code ec;
    const fs::path absolute = fs::absolute(*path, ec);
    return (ec ? *path : absolute).string();
}

uint32_t ToMilliseconds(double seconds) {
    if (seconds <= 0.0) return 0;
    return static_cast<uint32_t>(std::max<long long>(1, std::llround(seconds * 1000.0)));
}

}  // namespace

std::string LiveRefusal(const Options& options) {
    std::string refused;
    auto refuse = [&](bool given, const char* option, const char* why) {
        if (given) refused += std::string(kToolName) + ": " + option + " cannot be used while the Vexlo app is running: " + why + "\n";
    };
    refuse(options.trace, "--trace", "the app's calculator runs its programs in the window");
    refuse(options.realSpeed, "--real-speed", "programs run at the app's own speed (its Options menu)");
    refuse(options.noThrottle, "--no-throttle", "programs run at the app's own speed (its Options menu)");
    refuse(options.pasteText.has_value(), "--paste", "use Paste Special in the app, or leave the app closed");
    return refused;
}

LiveOutcome RunLive(const Options& options, const KeyInput& input, int fd, std::ostream& out, std::ostream& err,
                    const std::function<bool()>& keepWaiting) {
    if (const std::string refused = LiveRefusal(options); !refused.empty()) {
        err << refused << kToolName << ": close the app, or leave the option out to press the keys in it.\n";
        return {kExitUsage, false};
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

    std::string why;
    const std::optional<live::Reply> reply = live::Exchange(fd, request, why, keepWaiting);
    if (!reply) {
        if (keepWaiting && !keepWaiting()) return {kExitOk, false};   // interrupted: the app stops the keys
        err << kToolName << ": the running Vexlo app did not answer: " << Printable(why) << "\n";
        return {kExitFileError, false};
    }
    if (reply->status == live::Reply::kNotStarted) return {0, true};
    out << reply->out << std::flush;
    err << reply->err;
    return {reply->exitCode, false};
}

}  // namespace vexlo::cli
