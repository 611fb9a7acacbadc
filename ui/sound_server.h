// Where the desktop's sound server listens, found without talking to it: a
// PulseAudio server, or PipeWire's, which serves the same protocol on the
// same socket. The key click asks before it opens anything, so that a
// desktop without a sound server costs nothing at start and prints nothing.
// Plain POSIX; no window system.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace vexlo {

// Reads an environment variable; nullptr when it is not set.
using EnvReader = std::function<const char*(const char*)>;

// The server address to connect to, in the form the PulseAudio client
// library takes ("unix:/run/user/1000/pulse/native", "tcp:host:4713"), or
// nothing when no server is there:
// - PULSE_SERVER when set: a local socket ("unix:PATH" or an absolute
//   path) only when a server accepts connections on it; any other address
//   (a network server, a list of servers) as it is, its connection
//   decides;
// - else the socket "native" in PULSE_RUNTIME_PATH, or in the "pulse"
//   folder of XDG_RUNTIME_DIR, when a server accepts connections on it;
// - else the system-wide server's socket, likewise.
// A socket file left behind by a server that has gone counts as none. The
// check connects to the socket and closes at once; it never waits.
std::optional<std::string> FindSoundServer(const EnvReader& env);

// Whether a server accepts connections on the local socket `path` (an
// immediate answer: a listening socket accepts at once).
bool LocalServerListens(const std::string& path);

}  // namespace vexlo
