/*
 * Carries out the scripted server's socket work: a thread accepts Unix-domain stream connections
 * one at a time and hands each to the script through a CScriptedConnection, closing it once the
 * script returns. Waits poll in 20 ms slices and recheck the stopping flag shared with the server,
 * so the destructor's setting it cuts short reads, sends, pauses and the accept loop. FillQueue
 * opens client connections that are never accepted, to occupy the listen queue; the destructor
 * closes them, then the listener, and removes the socket path.
 */
#include "support/live_test_server.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "session/live_socket.h"

namespace vexlo::testing {

namespace {

// Poll timeout per slice; it bounds how late a stop request or a deadline is noticed.
constexpr int kSliceMs = 20;

sockaddr_un AddressOf(const std::filesystem::path& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Copying at most size - 1 bytes leaves the zeroed last byte, so an overlong path is cut, not
    // left unterminated.
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    return address;
}

}  // namespace

std::optional<std::string> CScriptedConnection::ReadFrame(int timeoutMs) {
    live::CFrameReader reader;
    live::CFrameReader::State state = live::CFrameReader::kNeedMore;
    char buffer[65536];
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // The frame reader gathers pieces until it reports something other than kNeedMore.
    while (state == live::CFrameReader::kNeedMore) {
        if (m_stopping || std::chrono::steady_clock::now() >= until) return std::nullopt;
        pollfd p{m_fd, POLLIN, 0};
        // A poll timeout or error just goes round again until the deadline.
        if (::poll(&p, 1, kSliceMs) <= 0) continue;
        const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
        // Zero bytes means the client closed its end; other receive errors also end the read.
        if (n <= 0) return std::nullopt;
        state = reader.Feed(std::string_view(buffer, static_cast<std::size_t>(n)));
    }
    // Any state other than kComplete in which the reader stops gives nullopt.
    if (state != live::CFrameReader::kComplete) return std::nullopt;
    return std::string(reader.Payload());
}

std::optional<live::Request> CScriptedConnection::ReadRequest(int timeoutMs) {
    const auto payload = ReadFrame(timeoutMs);
    if (!payload) return std::nullopt;
    return live::DecodeRequest(*payload);
}

bool CScriptedConnection::SendBytes(std::string_view bytes) {
    while (!bytes.empty()) {
        if (m_stopping) return false;
        // Advances past however many bytes SendSome took, then waits up to one slice for room
        // before the next piece.
        const long n = live::SendSome(m_fd, bytes);
        if (n < 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
        pollfd p{m_fd, POLLOUT, 0};
        if (!bytes.empty()) ::poll(&p, 1, kSliceMs);
    }
    return true;
}

bool CScriptedConnection::Send(const live::Reply& reply, uint32_t version) {
    return SendBytes(live::Frame(live::EncodeReply(reply, version)));
}

bool CScriptedConnection::WaitForClose(int timeoutMs) {
    char buffer[4096];
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!m_stopping && std::chrono::steady_clock::now() < until) {
        pollfd p{m_fd, POLLIN, 0};
        if (::poll(&p, 1, kSliceMs) <= 0) continue;
        const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, MSG_DONTWAIT);
        // An orderly close or a hard receive error both count as closed; any data the client still
        // sends is discarded.
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) return true;
    }
    return false;
}

void CScriptedConnection::Pause(int ms) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!m_stopping && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min(ms, kSliceMs)));
}

CScriptedServer::CScriptedServer(const std::filesystem::path& path, Script script, bool acceptConnections, int backlog)
    : m_path(path), m_script(std::move(script)) {
    std::string why;
    // On failure the reason is dropped, Listening() reports false and no thread is started.
    m_listenFd = live::Listen(path, why);
    if (m_listenFd < 0) return;
    ::listen(m_listenFd, backlog);   // the queue's length asked for
    // Started last, since Serve reads m_listenFd and m_script.
    if (acceptConnections) m_thread = std::thread([this] { Serve(); });
}

CScriptedServer::~CScriptedServer() {
    // Set before joining, so Serve and a running script stop waiting.
    m_stopping = true;
    if (m_thread.joinable()) m_thread.join();
    for (int fd : m_queued) ::close(fd);
    if (m_listenFd >= 0) {
        ::close(m_listenFd);
        ::unlink(m_path.c_str());
    }
}

int CScriptedServer::FillQueue() {
    const sockaddr_un address = AddressOf(m_path);
    // Up to 1000 attempts; a non-blocking connect fails once the queue is full, which ends the
    // loop.
    for (int i = 0; i < 1000; ++i) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
            ::close(fd);
            break;
        }
        m_queued.push_back(fd);
    }
    return static_cast<int>(m_queued.size());
}

void CScriptedServer::Serve() {
    while (!m_stopping) {
        pollfd p{m_listenFd, POLLIN, 0};
        if (::poll(&p, 1, kSliceMs) <= 0) continue;
        const int fd = live::Accept(m_listenFd);
        if (fd < 0) continue;
        // Counted before the script runs, so Connections() already includes a connection in
        // progress.
        ++m_connections;
        // Only one connection is served at a time; the next accept waits until this script
        // returns.
        CScriptedConnection connection(fd, m_stopping);
        m_script(connection);
        ::close(fd);
    }
}

}  // namespace vexlo::testing
