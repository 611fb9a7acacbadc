// The socket calls of the live link (session/live_link.h): the server's
// listening socket and peer check, the client's connect and exchange.
// POSIX only, no window system; the app wires the server side to its event
// loop, vexlo-cli and a second start of the app use the client side.
//
// Threads: each call works on the descriptors it is given and on no shared
// state. Listen, Accept and the peer checks never block. Connect, Exchange
// and Ask block the calling thread (the client's main thread), never past
// their deadline before the request is taken, and after it only while the
// app keeps saying that it is working.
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

using Clock = std::chrono::steady_clock;

// How a connection attempt ended.
struct Connection {
    enum Status {
        kConnected,      // fd is the connection (non-blocking, close-on-exec)
        kNobody,         // nobody listens at the path
        kNoRoom,         // somebody listens, but its queue stayed full until the deadline
        kAnotherUser,    // the listener runs as another user: not ours to talk to
    };
    Status status = kNobody;
    int fd = -1;
    std::string error;   // why, when not connected
};

// Connects to the app listening at path without blocking: a full listen
// queue is tried again until deadline. Checks that the listener runs as
// this user.
Connection Connect(const std::filesystem::path& path, Clock::time_point deadline);

// What a client learnt of its request.
struct Outcome {
    enum Kind {
        kReplied,       // the final reply came: reply holds it
        kNoServer,      // nobody listens (or the listener is another user): nothing was sent
        kNotTaken,      // the app closed the connection before it took the request: nothing was done
        kUnreachable,   // the app did not take the request by the deadline: nothing was done
        kFailed,        // the app refused the conversation itself (a bad or foreign answer before
                        // it took the request, another protocol version): nothing was done
        kUnknown,       // the app took the request, then fell silent or closed: it may or may
                        // not have been carried out
        kInterrupted,   // keepWaiting said stop (taken tells whether the app had taken it)
    };
    Kind kind = kNoServer;
    std::optional<Reply> reply;
    bool taken = false;                  // a working frame came
    std::optional<uint32_t> peerVersion; // the app's version when it speaks another one
    std::string error;                   // why, for everything but kReplied
};

struct ExchangeLimits {
    // Connecting, sending and the first frame end here.
    Clock::time_point deadline = Clock::now() + std::chrono::seconds(10);
    // After the first frame: the longest wait for the next one.
    std::chrono::milliseconds silence = kSilenceLimit;
    // Asked about every 100 ms while waiting; false gives up (the server
    // then sees the connection close).
    std::function<bool()> keepWaiting;
};

// Sends the request on a connected socket and waits for the final reply
// within the limits.
Outcome Exchange(int fd, const Request& request, const ExchangeLimits& limits);

// Connects, exchanges and closes: the whole conversation of a client.
Outcome Ask(const std::filesystem::path& path, const Request& request, const ExchangeLimits& limits);

// Sends bytes on a non-blocking socket as far as it takes them now; returns
// how many went, or -1 when the peer is gone.
long SendSome(int fd, std::string_view bytes);

}  // namespace vexlo::live
