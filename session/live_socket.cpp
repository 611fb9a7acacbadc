/*
 * Carries the live link over a Unix stream socket. The server side prepares a private folder,
 * binds a 0600 listening socket in it, accepts non-blocking connections and can check a peer's
 * user id. The client side connects, retrying while the listen queue is full. Exchange then writes
 * one framed request and reads framed replies until a final one, a silence, a close or the
 * deadline. Ask chains Connect, Exchange and close, and turns each way of failing into an Outcome
 * kind. Every wait is a poll of at most kPollSliceMs, so deadlines and keepWaiting are checked
 * between slices.
 */
#include "session/live_socket.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <thread>

namespace vexlo::live {

namespace fs = std::filesystem;

namespace {

// The longest any single poll lasts, so that deadlines, keepWaiting and the clock are looked at
// again at least this often.
constexpr int kPollSliceMs = 100;
constexpr auto kConnectRetry = std::chrono::milliseconds(20);   // a full listen queue is tried this often

// Zeroing first leaves sun_path terminated. An empty path is refused, and so is a path of sizeof
// sun_path bytes or more, because no room would be left for that zero byte.
bool FillAddress(const fs::path& path, sockaddr_un& address) {
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    const std::string p = path.string();
    if (p.empty() || p.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, p.data(), p.size());
    return true;
}

// Milliseconds from now to when, for poll: 0 once it has passed, never
// more than a slice, so that the caller looks around in between.
int SliceUntil(Clock::time_point when) {
    // For example, 250 ms left gives 100 and 40 ms gives 40. A deadline already past gives a
    // negative count, which the clamp turns into 0, an immediate poll.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(when - Clock::now()).count();
    return static_cast<int>(std::clamp<long long>(left, 0, kPollSliceMs));
}

// Sends the whole of bytes before the deadline; false and why otherwise
// (*timedOut tells a deadline from a peer that went away).
bool SendAll(int fd, std::string_view bytes, Clock::time_point deadline, bool& timedOut, std::string& error) {
    // Reset first so the caller never sees the value left by an earlier call.
    timedOut = false;
    while (!bytes.empty()) {
        // A full socket buffer makes SendSome return 0, which removes nothing and falls through to
        // the poll below; -1 means the peer is gone.
        const long n = SendSome(fd, bytes);
        if (n < 0) {
            error = "the app closed the connection before it took the request";
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
        // Checked before the deadline, so the last bytes going out just as the deadline passes
        // still count as sent.
        if (bytes.empty()) break;
        if (Clock::now() >= deadline) {
            timedOut = true;
            return false;
        }
        pollfd p{fd, POLLOUT, 0};
        // Waits until the socket can take more or the slice ends. A timeout (0) or EINTR just
        // loops to try sending again and to check the deadline.
        const int r = ::poll(&p, 1, SliceUntil(deadline));
        if (r < 0 && errno != EINTR) {
            error = SystemReason(errno);
            return false;
        }
    }
    return true;
}

}  // namespace

StorageResult PrepareSocketFolder(const fs::path& folder) {
    // EEXIST is accepted because the folder may be there already, with whatever mode it has; the
    // checks below decide. A new folder's 0700 can only be narrowed by the umask, never widened.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        const int e = errno;
        return StorageResult::Failure(FileErrorText(folder, e), "create the socket folder", SystemReason(e));
    }
    struct stat st{};
    // lstat, not stat: a symbolic link at the folder's path is examined itself, fails S_ISDIR and
    // is refused rather than followed.
    if (::lstat(folder.c_str(), &st) != 0) {
        const int e = errno;
        return StorageResult::Failure(FileErrorText(folder, e), "socket folder", SystemReason(e));
    }
    // The folder must be a real directory owned by the effective user with no group or other
    // permission bits: 0700 or 0500 pass, 0750 does not.
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() || (st.st_mode & 077) != 0)
        return StorageResult::Failure(folder.string() + " is not a private folder of this user.", "socket folder");
    return StorageResult::Success();
}

int Listen(const fs::path& path, std::string& error) {
    sockaddr_un address{};
    if (!FillAddress(path, address)) {
        error = "the socket path is too long";
        return -1;
    }
    // Non-blocking so that Accept never waits on an empty queue; close-on-exec keeps the socket
    // out of child processes.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        error = SystemReason(errno);
        return -1;
    }
    ::unlink(path.c_str());
    // The folder keeps everyone else out already; the socket is 0600 too.
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::chmod(path.c_str(), 0600) != 0 || ::listen(fd, 16) != 0) {
        // bind, chmod and listen stop at the first failure, so errno belongs to that call. The
        // unlink below removes a socket file that bind may already have made.
        error = SystemReason(errno);
        ::close(fd);
        ::unlink(path.c_str());
        return -1;
    }
    // The caller owns fd and must close it; the socket file stays at path until something removes
    // it.
    return fd;
}

int Accept(int listenFd) {
    for (;;) {
        const int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        // Only EINTR is retried. Any other failure returns -1 with errno left for the caller,
        // including EAGAIN or EWOULDBLOCK on this non-blocking listener when nobody is waiting.
        if (fd >= 0 || errno != EINTR) return fd;
    }
}

bool PeerIsThisUser(int fd) {
    ucred peer{};
    socklen_t length = sizeof peer;
    // SO_PEERCRED gives the credentials the peer had when it connected. A failing call or an
    // unexpected length is treated as a foreign peer.
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0 || length != sizeof peer) return false;
    return peer.uid == ::geteuid();
}

Connection Connect(const fs::path& path, Clock::time_point deadline) {
    Connection result;
    sockaddr_un address{};
    if (!FillAddress(path, address)) {
        result.error = "no socket path";
        return result;
    }
    for (;;) {
        // Each attempt uses a fresh socket: a socket whose connect failed is closed below and
        // never reused.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (fd < 0) {
            result.error = SystemReason(errno);
            return result;
        }
        int r = 0;
        do {
            // A connect interrupted by a signal is tried again on the same socket.
            r = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
        } while (r != 0 && errno == EINTR);
        int e = r == 0 ? 0 : errno;
        if (e == EINPROGRESS) {
            // Not what a local socket does today, but allowed: wait for it.
            pollfd p{fd, POLLOUT, 0};
            // Polls slice by slice until the socket reports an event or the deadline passes.
            while (::poll(&p, 1, SliceUntil(deadline)) == 0 && Clock::now() < deadline) {
            }
            socklen_t length = sizeof e;
            // No event by the deadline is treated like a full queue (EAGAIN), which below ends in
            // kNoRoom because the deadline has passed. Otherwise SO_ERROR gives the connect's own
            // result, 0 on success.
            if ((p.revents & (POLLOUT | POLLERR | POLLHUP)) == 0) e = EAGAIN;
            else if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &e, &length) != 0) e = errno;
        }
        if (e == 0) {
            // Even a completed connection is dropped when the listener runs as another user, so
            // nothing is sent to it.
            if (!PeerIsThisUser(fd)) {
                ::close(fd);
                result.status = Connection::kAnotherUser;
                result.error = "the socket " + path.string() + " belongs to another user";
                return result;
            }
            result.status = Connection::kConnected;
            result.fd = fd;
            return result;
        }
        ::close(fd);
        // For a non-blocking Unix socket, EAGAIN from connect means the listener's backlog is
        // full. Every other error, such as ENOENT or ECONNREFUSED, is final and reported as nobody
        // listening.
        if (e != EAGAIN) {
            result.status = Connection::kNobody;
            result.error = SystemReason(e);
            return result;
        }
        // The listener's queue is full: it is there but takes nobody now.
        result.status = Connection::kNoRoom;
        result.error = "its queue of connections stayed full";
        const auto now = Clock::now();
        if (now >= deadline) return result;
        // Sleeps no later than the deadline, so the next round either connects or returns kNoRoom
        // at once with the error set above. With 5 ms left it sleeps 5 ms, not 20.
        std::this_thread::sleep_for(std::min<Clock::duration>(kConnectRetry, deadline - now));
    }
}

long SendSome(int fd, std::string_view bytes) {
    for (;;) {
        // MSG_NOSIGNAL turns a vanished peer into an EPIPE error instead of a SIGPIPE;
        // MSG_DONTWAIT keeps the call from blocking even on a blocking socket.
        const ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n >= 0) return static_cast<long>(n);
        if (errno == EINTR) continue;
        // A full send buffer is not an error: 0 bytes went, and the caller decides whether to
        // wait.
        if (errno == EAGAIN || errno == EWOULDBLOCK) return 0;
        return -1;
    }
}

Outcome Exchange(int fd, const Request& request, const ExchangeLimits& limits) {
    Outcome outcome;
    bool timedOut = false;
    // When the send fails without timing out, its error is kept and reading goes on, since the app
    // may have written a refusal before it closed.
    if (!SendAll(fd, Frame(EncodeRequest(request)), limits.deadline, timedOut, outcome.error)) {
        // Half a request is no request: nothing was done.
        outcome.kind = timedOut ? Outcome::kUnreachable : Outcome::kNotTaken;
        if (timedOut) outcome.error = "it did not take the request";
        // A refusal may have come before the app hung up; it says more.
        if (timedOut) return outcome;
    }
    // sent is false exactly when SendAll left an error. In that case a close with nothing taken
    // keeps the send's error instead of the generic one below.
    const bool sent = outcome.error.empty();

    CFrameReader reader;
    char buffer[65536];
    // lastFrame only matters once a working frame has come, and each frame resets it, so its
    // starting value never decides a wait.
    auto lastFrame = Clock::now();
    for (;;) {
        if (limits.keepWaiting && !limits.keepWaiting()) {
            outcome.kind = Outcome::kInterrupted;
            outcome.error = "interrupted";
            return outcome;
        }
        // Before the request is taken, the wait ends at the overall deadline. After that, each
        // frame starts a new silence window, so a working app can run past the deadline: with
        // silence 30000 ms and a working frame at t, the wait lasts until t + 30 s.
        const auto waitEnds = outcome.taken ? lastFrame + limits.silence : limits.deadline;
        if (Clock::now() >= waitEnds) {
            if (outcome.taken) {
                outcome.kind = Outcome::kUnknown;
                char seconds[32];
                // %g prints the seconds without trailing zeros: 30000 ms becomes "30" and 2500 ms
                // becomes "2.5".
                std::snprintf(seconds, sizeof seconds, "%g", static_cast<double>(limits.silence.count()) / 1000.0);
                outcome.error = std::string("it took the request, then said nothing for ") + seconds + " s";
            } else {
                outcome.kind = Outcome::kUnreachable;
                outcome.error = "it did not take the request";
            }
            return outcome;
        }
        pollfd p{fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, SliceUntil(waitEnds));
        if (ready < 0 && errno != EINTR) {
            // Once the app has taken the request nothing can be said about its effect, hence
            // kUnknown; before that, nothing was done.
            outcome.kind = outcome.taken ? Outcome::kUnknown : Outcome::kFailed;
            outcome.error = SystemReason(errno);
            return outcome;
        }
        // Timeouts and EINTR go back to the top, where keepWaiting and the end of the wait are
        // checked again.
        if (ready <= 0) continue;
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
        // 0 is the peer's orderly close; every other recv error ends the exchange the same way.
        if (n <= 0) {
            if (outcome.taken) {
                outcome.kind = Outcome::kUnknown;
                outcome.error = "it closed the connection before its final reply";
            } else {
                outcome.kind = Outcome::kNotTaken;
                if (sent) outcome.error = "it closed the connection without taking the request";
            }
            return outcome;
        }
        CFrameReader::State state = reader.Feed(std::string_view(buffer, static_cast<std::size_t>(n)));
        // One recv may carry several frames. Each complete frame is decoded before the next read,
        // and the loop stops at the first call that does not leave the reader complete.
        for (; state == CFrameReader::kComplete; state = reader.Next()) {
            std::string why;
            std::optional<Reply> reply = DecodeReply(reader.Payload(), &why);
            if (!reply) {
                outcome.kind = outcome.taken ? Outcome::kUnknown : Outcome::kFailed;
                // A reply that does not decode may come from another protocol version. When a
                // version can be read from it and differs from ours, the error names both;
                // otherwise it gives the decoder's reason.
                outcome.peerVersion = PayloadVersion(reader.Payload());
                if (outcome.peerVersion == kProtocolVersion) outcome.peerVersion.reset();
                outcome.error = outcome.peerVersion
                                    ? "it speaks version " + std::to_string(*outcome.peerVersion) +
                                          " of the live link, this program version " + std::to_string(kProtocolVersion)
                                    : "a bad reply: " + why;
                return outcome;
            }
            lastFrame = Clock::now();
            // A working frame only marks the request as taken and starts a new silence window; it
            // never ends the exchange.
            if (reply->status == Reply::kWorking) {
                outcome.taken = true;
                continue;
            }
            outcome.kind = Outcome::kReplied;
            outcome.reply = std::move(reply);
            // Drops any error left by a failed send, since a final reply came anyway.
            outcome.error.clear();
            return outcome;
        }
        if (state == CFrameReader::kBad) {
            outcome.kind = outcome.taken ? Outcome::kUnknown : Outcome::kFailed;
            outcome.error = "a bad reply: " + reader.Error();
            return outcome;
        }
    }
}

Outcome Ask(const fs::path& path, const Request& request, const ExchangeLimits& limits) {
    const Connection connection = Connect(path, limits.deadline);
    if (connection.status != Connection::kConnected) {
        Outcome outcome;
        // Only a full queue maps to kUnreachable (someone listens but never took it). A listener
        // of another user is kFailed, and nobody at the path or an unusable path is kNoServer.
        outcome.kind = connection.status == Connection::kNoRoom      ? Outcome::kUnreachable
                       : connection.status == Connection::kAnotherUser ? Outcome::kFailed
                                                                       : Outcome::kNoServer;
        outcome.error = connection.error;
        return outcome;
    }
    // Exchange leaves the descriptor open; Ask closes it after every outcome, and the server sees
    // that as the client going away.
    Outcome outcome = Exchange(connection.fd, request, limits);
    ::close(connection.fd);
    return outcome;
}

}  // namespace vexlo::live
