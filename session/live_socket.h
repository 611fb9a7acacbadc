// The socket calls of the live link (session/live_link.h): the server's
// listening socket and peer check, the client's connect and exchange.
// POSIX only, no window system; the app wires the server side to its event
// loop, vexlo-cli and a second start of the app use the client side.
//
// Threads: each call works on the descriptors it is given and on no shared
// state. Listen, Accept and the peer checks never block. Connect and
// Exchange block the calling thread (the client's main thread), Exchange for
// as long as the reply takes unless keepWaiting ends it.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "storage/atomic_file.h"
#include "session/live_link.h"

namespace vexlo::live {

// The socket's folder, created 0700 when missing. It must be a folder (not
// a link) that belongs to this user and that nobody else may enter.
StorageResult PrepareSocketFolder(const std::filesystem::path& folder);

// A non-blocking listening socket at path, mode 0600. Whatever was at path
// before is removed: call it only while owning the continuous memory, when a
// socket there can only be a dead owner's. -1 (and why in error) on failure.
int Listen(const std::filesystem::path& path, std::string& error);

// Accepts one waiting connection (non-blocking, close-on-exec); -1 when
// none is waiting.
int Accept(int listenFd);

// The process at the other end runs as this user.
bool PeerIsThisUser(int fd);

// Connects to the app listening at path and checks that it runs as this
// user. -1 (and why in error) when nobody listens there or the listener is
// someone else.
int Connect(const std::filesystem::path& path, std::string& error);

// Sends the request and waits for the reply. keepWaiting, when given, is
// asked every 100 ms while waiting; answering false gives up (the server
// then sees the connection close). nullopt and why in error on failure.
std::optional<Reply> Exchange(int fd, const Request& request, std::string& error,
                              const std::function<bool()>& keepWaiting = {});

// Sends bytes on a non-blocking socket as far as it takes them now; returns
// how many went, or -1 when the peer is gone.
long SendSome(int fd, std::string_view bytes);

}  // namespace vexlo::live
