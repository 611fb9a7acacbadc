#include "session/live_socket.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace vexlo::live {

namespace fs = std::filesystem;

namespace {

constexpr int kPollSliceMs = 100;
constexpr int kSendWaitMs = 10000;   // a reader that takes nothing for this long is gone

bool FillAddress(const fs::path& path, sockaddr_un& address) {
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    const std::string p = path.string();
    if (p.empty() || p.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, p.data(), p.size());
    return true;
}

bool SendAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const long n = SendSome(fd, bytes);
        if (n < 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
        if (bytes.empty()) break;
        pollfd p{fd, POLLOUT, 0};
        const int r = ::poll(&p, 1, kSendWaitMs);
        if (r == 0) return false;
        if (r < 0 && errno != EINTR) return false;
    }
    return true;
}

}  // namespace

StorageResult PrepareSocketFolder(const fs::path& folder) {
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        const int e = errno;
        return StorageResult::Failure(FileErrorText(folder, e), "create the socket folder", SystemReason(e));
    }
    struct stat st{};
    if (::lstat(folder.c_str(), &st) != 0) {
        const int e = errno;
        return StorageResult::Failure(FileErrorText(folder, e), "socket folder", SystemReason(e));
    }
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
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        error = SystemReason(errno);
        return -1;
    }
    ::unlink(path.c_str());
    // The folder keeps everyone else out already; the socket is 0600 too.
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::chmod(path.c_str(), 0600) != 0 || ::listen(fd, 16) != 0) {
        error = SystemReason(errno);
        ::close(fd);
        ::unlink(path.c_str());
        return -1;
    }
    return fd;
}

int Accept(int listenFd) {
    for (;;) {
        const int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd >= 0 || errno != EINTR) return fd;
    }
}

bool PeerIsThisUser(int fd) {
    ucred peer{};
    socklen_t length = sizeof peer;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0 || length != sizeof peer) return false;
    return peer.uid == ::geteuid();
}

int Connect(const fs::path& path, std::string& error) {
    sockaddr_un address{};
    if (!FillAddress(path, address)) {
        error = "no socket path";
        return -1;
    }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        error = SystemReason(errno);
        return -1;
    }
    int r = 0;
    do {
        r = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    } while (r != 0 && errno == EINTR);
    if (r != 0) {
        error = SystemReason(errno);
        ::close(fd);
        return -1;
    }
    if (!PeerIsThisUser(fd)) {
        error = "the socket " + path.string() + " belongs to another user";
        ::close(fd);
        return -1;
    }
    return fd;
}

long SendSome(int fd, std::string_view bytes) {
    for (;;) {
        const ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n >= 0) return static_cast<long>(n);
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) return 0;
        return -1;
    }
}

std::optional<Reply> Exchange(int fd, const Request& request, std::string& error,
                              const std::function<bool()>& keepWaiting) {
    if (!SendAll(fd, Frame(EncodeRequest(request)))) {
        error = "the app did not take the request";
        return std::nullopt;
    }
    CFrameReader reader;
    char buffer[65536];
    for (;;) {
        if (keepWaiting && !keepWaiting()) {
            error = "interrupted";
            return std::nullopt;
        }
        pollfd p{fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, kPollSliceMs);
        if (ready < 0 && errno != EINTR) {
            error = SystemReason(errno);
            return std::nullopt;
        }
        if (ready <= 0) continue;
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) continue;
            error = SystemReason(errno);
            return std::nullopt;
        }
        if (n == 0) {
            error = "the app closed the connection without a reply";
            return std::nullopt;
        }
        switch (reader.Feed(std::string_view(buffer, static_cast<std::size_t>(n)))) {
        case CFrameReader::kNeedMore: continue;
        case CFrameReader::kBad: error = reader.Error(); return std::nullopt;
        case CFrameReader::kComplete: {
            std::string why;
            auto reply = DecodeReply(reader.Payload(), &why);
            if (!reply) error = "a bad reply: " + why;
            return reply;
        }
        }
    }
}

}  // namespace vexlo::live
