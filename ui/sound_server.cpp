#include "ui/sound_server.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>

namespace vexlo {

namespace {

constexpr std::string_view kUnixPrefix = "unix:";
// Where a server started for the whole system listens.
constexpr const char* kSystemSocket = "/run/pulse/native";

std::optional<std::string> LocalServer(const std::string& path) {
    if (!LocalServerListens(path)) return std::nullopt;
    return std::string(kUnixPrefix) + path;
}

const char* NonEmpty(const char* value) { return value && *value ? value : nullptr; }

}  // namespace

bool LocalServerListens(const std::string& path) {
    sockaddr_un address{};
    if (path.empty() || path.size() >= sizeof address.sun_path) return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.data(), path.size());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return false;
    // A listening socket takes the connection at once, or says its queue is
    // full (EAGAIN): a server is there either way. A socket file nobody
    // listens on refuses; a missing one is not found.
    const int result = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    const bool listens = result == 0 || errno == EAGAIN || errno == EINPROGRESS;
    ::close(fd);
    return listens;
}

std::optional<std::string> FindSoundServer(const EnvReader& env) {
    if (const char* server = NonEmpty(env("PULSE_SERVER"))) {
        const std::string_view value(server);
        // A list of servers to try in turn: the connection decides.
        if (value.find_first_of(" \t") != std::string_view::npos) return std::string(value);
        if (value.starts_with(kUnixPrefix)) return LocalServer(std::string(value.substr(kUnixPrefix.size())));
        if (value.starts_with('/')) return LocalServer(std::string(value));
        return std::string(value);
    }
    std::string runtime;
    if (const char* path = NonEmpty(env("PULSE_RUNTIME_PATH"))) {
        runtime = path;
    } else if (const char* xdg = NonEmpty(env("XDG_RUNTIME_DIR"))) {
        runtime = std::string(xdg) + "/pulse";
    }
    if (!runtime.empty()) {
        if (auto server = LocalServer(runtime + "/native")) return server;
    }
    return LocalServer(kSystemSocket);
}

}  // namespace vexlo
