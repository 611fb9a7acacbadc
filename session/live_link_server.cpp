#include "session/live_link_server.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "session/calc_session.h"
#include "session/lifecycle.h"
#include "session/live_socket.h"
#include "session/state_report.h"
#include "session/tool_files.h"
#include "storage/settings.h"
#include "storage/settings_store.h"

namespace vexlo {

namespace {

using Clock = std::chrono::steady_clock;
using Milliseconds = std::chrono::milliseconds;

// Exit codes of vexlo-cli, as the live link answers them.
constexpr int kExitOk = 0;
constexpr int kExitFileError = 1;
constexpr int kExitRunStopped = 3;
constexpr int kExitBusy = 4;

constexpr int kLoopWaitMs = 1000;            // the longest poll without a deadline
// "Working" goes out well inside the interval the tools count on, whatever
// the poll's slack.
constexpr auto kWorkingEvery = live::kWorkingInterval / 2;
constexpr Milliseconds kListenPause{200};    // out of descriptors, nobody to close
constexpr int kFlushOnStopMs = 1000;         // replies still going out when the app ends
constexpr Milliseconds kRunWaitSlice{50};    // a user's run is watched in slices

std::string ToolLine(const std::string& text) { return std::string(kToolName) + ": " + text + "\n"; }

ToolFiles FilesOf(const live::Request& r) {
    auto path = [](const std::string& p) -> std::optional<std::filesystem::path> {
        if (p.empty()) return std::nullopt;
        return std::filesystem::path(p);
    };
    // The files are made with the tool's file-creation mask, as the tool
    // would make them itself.
    return {path(r.stateFile), path(r.programFile), path(r.exportState), path(r.saveProgram), r.umask};
}

bool OutOfDescriptors(int error) { return error == EMFILE || error == ENFILE || error == ENOBUFS || error == ENOMEM; }

}  // namespace

// One request, shared by the server's thread and the session's job.
struct CLiveLinkServer::Request {
    enum State : int { kQueued, kRunning, kEnded };
    live::Request request;
    uint64_t clientId = 0;
    std::atomic<int> state{kQueued};
    std::atomic<bool> clientGone{false};   // the tool went away
};

struct CLiveLinkServer::Client {
    uint64_t id = 0;
    int fd = -1;
    Clock::time_point connected = Clock::now();
    live::CFrameReader frame;
    std::size_t buffered = 0;                // bytes of an unfinished request held
    std::shared_ptr<Request> request;        // once taken
    std::string outbox;                      // reply bytes still to send
    bool replied = false;                    // the final reply is in the outbox (or sent)
    bool readEnded = false;                  // the tool closed its end
    bool closed = false;
};

CLiveLinkServer::CLiveLinkServer(CCalcSession& session, CSettingsStore* store, std::filesystem::path socketPath,
                                 ShowHandler show)
    : m_session(session), m_store(store), m_path(std::move(socketPath)), m_show(std::move(show)) {}

CLiveLinkServer::~CLiveLinkServer() { Stop(); }

bool CLiveLinkServer::Start(std::string& error) {
    if (m_listenFd >= 0) return true;
    if (m_path.empty()) {
        error = "XDG_RUNTIME_DIR is not set";
        return false;
    }
    if (StorageResult folder = live::PrepareSocketFolder(m_path.parent_path()); !folder) {
        error = folder.message + (folder.reason.empty() ? "" : " (" + folder.reason + ")");
        return false;
    }
    if (::pipe2(m_wakeFds, O_CLOEXEC | O_NONBLOCK) != 0) {
        error = SystemReason(errno);
        return false;
    }
    m_listenFd = live::Listen(m_path, error);
    if (m_listenFd < 0) {
        ::close(m_wakeFds[0]);
        ::close(m_wakeFds[1]);
        m_wakeFds[0] = m_wakeFds[1] = -1;
        return false;
    }
    m_listening = true;
    m_thread = std::thread([this] { Loop(); });
    return true;
}

void CLiveLinkServer::Stop() {
    if (m_listenFd < 0) return;
    m_stopping = true;
    Wake();
    if (m_thread.joinable()) m_thread.join();
    m_listening = false;
    ::close(m_listenFd);
    m_listenFd = -1;
    ::unlink(m_path.c_str());

    // Replies that came in last, and the requests whose jobs never began.
    {
        std::lock_guard lock(m_repliesLock);
        for (auto& [request, reply] : m_replies)
            for (auto& client : m_clients)
                if (client->id == request->clientId && !client->closed) Reply(*client, reply);
        m_replies.clear();
    }
    for (auto& client : m_clients) {
        if (client->closed || !client->request) continue;
        int queued = Request::kQueued;
        if (client->request->state.compare_exchange_strong(queued, Request::kEnded))
            Reply(*client, {live::Reply::kNotStarted, 0, {}, {}});
    }
    // The replies go out before the app ends.
    for (auto& client : m_clients) {
        while (!client->closed && !client->outbox.empty()) {
            pollfd p{client->fd, POLLOUT, 0};
            if (::poll(&p, 1, kFlushOnStopMs) <= 0) break;
            const long sent = live::SendSome(client->fd, client->outbox);
            if (sent < 0) break;
            client->outbox.erase(0, static_cast<std::size_t>(sent));
        }
        if (!client->closed) ::close(client->fd);
        if (client->request) client->request->clientGone = true;
    }
    m_clients.clear();
    ::close(m_wakeFds[0]);
    ::close(m_wakeFds[1]);
    m_wakeFds[0] = m_wakeFds[1] = -1;
}

void CLiveLinkServer::Wake() {
    if (m_wakeFds[1] < 0) return;
    const char byte = 1;
    // A full pipe already wakes the loop.
    [[maybe_unused]] const ssize_t n = ::write(m_wakeFds[1], &byte, 1);
}

// ------------------------------------------------------------- the loop

void CLiveLinkServer::Loop() {
    std::vector<pollfd> fds;
    std::vector<Client*> polled;
    while (!m_stopping) {
        ++m_loopRounds;
        m_connections = m_clients.size();
        const auto now = Clock::now();
        fds.clear();
        polled.clear();
        fds.push_back({m_wakeFds[0], POLLIN, 0});
        const bool listening = now >= m_listenPausedUntil;
        if (listening) fds.push_back({m_listenFd, POLLIN, 0});
        int timeout = kLoopWaitMs;
        // Tools waiting for a request under way hear "working" in time.
        if (std::any_of(m_clients.begin(), m_clients.end(), [](const auto& c) { return c->request && !c->replied; }))
            timeout = std::min<int>(timeout, static_cast<int>(std::chrono::ceil<Milliseconds>(
                                                                 m_lastWorking + kWorkingEvery - now)
                                                                 .count()));
        if (!listening)
            timeout = std::min<int>(timeout, static_cast<int>(std::chrono::ceil<Milliseconds>(m_listenPausedUntil - now).count()));
        for (auto& client : m_clients) {
            if (client->closed) continue;
            short events = 0;
            if (!client->readEnded) events |= POLLIN;
            if (!client->outbox.empty()) events |= POLLOUT;
            if (events == 0) continue;
            fds.push_back({client->fd, events, 0});
            polled.push_back(client.get());
        }
        const int ready = ::poll(fds.data(), fds.size(), std::max(timeout, 1));
        if (ready < 0) {
            if (errno == EINTR) continue;
            break;
        }

        if (fds[0].revents & POLLIN) {
            char drain[64];
            while (::read(m_wakeFds[0], drain, sizeof drain) > 0) {
            }
        }
        // Replies from the session's jobs and the window.
        {
            std::vector<std::pair<std::shared_ptr<Request>, live::Reply>> replies;
            {
                std::lock_guard lock(m_repliesLock);
                replies.swap(m_replies);
            }
            for (auto& [request, reply] : replies)
                for (auto& client : m_clients)
                    if (client->id == request->clientId && !client->closed) Reply(*client, reply);
        }
        if (listening && (fds[1].revents & POLLIN)) Accept();
        const std::size_t first = listening ? 2 : 1;
        for (std::size_t i = 0; i < polled.size(); ++i) {
            Client& client = *polled[i];
            const short revents = fds[first + i].revents;
            if (client.closed || revents == 0) continue;
            if (revents & (POLLIN | POLLHUP | POLLERR)) ReadFrom(client);
            if (!client.closed && (revents & POLLOUT)) WriteTo(client);
        }
        if (Clock::now() - m_lastWorking >= kWorkingEvery) SayWorking();
        // A connection that sends nothing whole in time is let go.
        const auto deadline = Clock::now() - kRequestTimeout;
        for (auto& client : m_clients)
            if (!client->closed && !client->request && !client->replied && client->connected < deadline)
                Close(*client);
        SweepClosed();
    }
}

void CLiveLinkServer::Accept() {
    for (;;) {
        const auto open = std::count_if(m_clients.begin(), m_clients.end(),
                                        [](const std::unique_ptr<Client>& c) { return !c->closed; });
        if (static_cast<std::size_t>(open) >= kMaxClients && !EvictSlowest()) {
            m_listenPausedUntil = Clock::now() + kListenPause;
            return;
        }
        const int fd = live::Accept(m_listenFd);
        if (fd < 0) {
            // Out of descriptors: the slowest connection makes room, or the
            // socket rests a moment (it would only wake the loop again).
            if (OutOfDescriptors(errno) && !EvictSlowest()) m_listenPausedUntil = Clock::now() + kListenPause;
            return;
        }
        // Only this user's own programs may drive the calculator.
        if (!live::PeerIsThisUser(fd)) {
            ::close(fd);
            continue;
        }
        auto client = std::make_unique<Client>();
        client->id = m_nextClientId++;
        client->fd = fd;
        m_clients.push_back(std::move(client));
    }
}

bool CLiveLinkServer::EvictSlowest() {
    Client* slowest = nullptr;
    for (auto& client : m_clients) {
        if (client->closed || client->request || client->replied) continue;
        if (!slowest || client->connected < slowest->connected) slowest = client.get();
    }
    if (!slowest) return false;
    // Only closed here: the loop still holds pointers to this round's
    // clients and sweeps them when the round ends.
    Close(*slowest);
    return true;
}

void CLiveLinkServer::ReadFrom(Client& client) {
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::recv(client.fd, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        if (n <= 0) {
            // The tool went away (or was stopped by a signal): what its keys
            // started stops too.
            client.readEnded = true;
            if (client.request) {
                client.request->clientGone = true;
                int queued = Request::kQueued;
                client.request->state.compare_exchange_strong(queued, Request::kEnded);
                // A run its keys started stops as a key would stop it; the
                // job ends with it.
                if (client.request->state.load() == Request::kRunning) m_session.StopRun();
                else Close(client);
            } else if (client.outbox.empty()) {
                Close(client);
            }
            return;
        }
        // Nothing more is expected once the request is whole.
        if (client.frame.Current() != live::CFrameReader::kNeedMore) continue;
        const auto state = client.frame.Feed(std::string_view(buffer, static_cast<std::size_t>(n)));
        if (state == live::CFrameReader::kNeedMore) {
            client.buffered += static_cast<std::size_t>(n);
            m_buffered += static_cast<std::size_t>(n);
            while (m_buffered > kMaxBufferedBytes && EvictSlowest()) {
            }
            if (client.closed) return;
            continue;
        }
        m_buffered -= std::min(m_buffered, client.buffered);
        client.buffered = 0;
        if (state == live::CFrameReader::kBad) {
            Reply(client, {live::Reply::kRefused, kExitFileError, {},
                           ToolLine("the Vexlo app could not read the request: " + client.frame.Error())});
            return;
        }
    }
    // Every byte there was has been read: a tool that has gone already is
    // seen before its request is taken.
    if (!client.closed && !client.request && !client.replied &&
        client.frame.Current() == live::CFrameReader::kComplete)
        Take(client);
}

void CLiveLinkServer::Take(Client& client) {
    std::string why;
    auto decoded = live::DecodeRequest(client.frame.Payload(), &why);
    if (!decoded && live::PayloadVersion(client.frame.Payload()) == live::kFirstProtocolVersion) {
        // An older tool: told in the words it reads.
        Reply(client,
              {live::Reply::kRefused, kExitFileError, {},
               ToolLine("this vexlo-cli speaks version 1 of the live link and the running Vexlo app version " +
                        std::to_string(live::kProtocolVersion) +
                        "; nothing was done. Close the app (it saves the memory) and run the command again, "
                        "or use the vexlo-cli of the app's version.")},
              live::kFirstProtocolVersion);
        return;
    }
    if (!decoded) {
        Reply(client, {live::Reply::kRefused, kExitFileError, {},
                       ToolLine("the Vexlo app does not understand this vexlo-cli: " + why)});
        return;
    }
    auto request = std::make_shared<Request>();
    request->request = std::move(*decoded);
    request->clientId = client.id;
    client.request = request;
    if (m_session.Closing()) {
        request->state = Request::kEnded;
        Reply(client, {live::Reply::kNotStarted, 0, {}, {}});
        return;
    }
    // The request is taken: the tool hears so before anything is done.
    SayWorking(client);
    if (request->request.kind == live::Request::kShow) {
        request->state = Request::kRunning;
        if (!m_show) {
            Reply(client, {live::Reply::kDone, kExitOk, {}, {}});
            return;
        }
        m_show(request->request.showFile, [this, request](live::Reply reply) { Deliver(request, std::move(reply)); });
        return;
    }
    // One job: the request's files and keys run together, in turn, and
    // not in the middle of what the user is typing.
    m_session.PostAfterTyping([this, request](CCalcSession&) { RunRequest(request); });
}

void CLiveLinkServer::Deliver(const std::shared_ptr<Request>& request, live::Reply reply) {
    request->state = Request::kEnded;
    {
        std::lock_guard lock(m_repliesLock);
        m_replies.emplace_back(request, std::move(reply));
    }
    Wake();
}

void CLiveLinkServer::Reply(Client& client, const live::Reply& reply, uint32_t version) {
    if (client.replied || client.closed) return;
    // Nobody reads it any more.
    if (client.readEnded) {
        Close(client);
        return;
    }
    client.replied = true;
    client.outbox += live::Frame(live::EncodeReply(reply, version));
    WriteTo(client);
}

void CLiveLinkServer::SayWorking(Client& client) {
    // A tool that has not taken the last one yet is not given more.
    if (client.replied || client.closed || client.readEnded || !client.outbox.empty()) return;
    client.outbox = live::Frame(live::EncodeReply({live::Reply::kWorking, 0, {}, {}}));
    WriteTo(client);
}

void CLiveLinkServer::SayWorking() {
    m_lastWorking = Clock::now();
    for (auto& client : m_clients)
        if (client->request && !client->replied) SayWorking(*client);
}

void CLiveLinkServer::WriteTo(Client& client) {
    if (client.outbox.empty()) return;
    const long sent = live::SendSome(client.fd, client.outbox);
    if (sent < 0) {
        Close(client);
        return;
    }
    client.outbox.erase(0, static_cast<std::size_t>(sent));
    // All said: the tool closes its end and the reader sees it go.
    if (client.outbox.empty() && client.replied) {
        ::shutdown(client.fd, SHUT_WR);
        if (client.readEnded) Close(client);
    }
}

void CLiveLinkServer::Close(Client& client) {
    if (client.closed) return;
    client.closed = true;
    ::close(client.fd);
    m_buffered -= std::min(m_buffered, client.buffered);
    client.buffered = 0;
    if (client.request) client.request->clientGone = true;
}

void CLiveLinkServer::SweepClosed() {
    m_clients.erase(std::remove_if(m_clients.begin(), m_clients.end(),
                                   [](const std::unique_ptr<Client>& client) { return client->closed; }),
                    m_clients.end());
}

// ------------------------------------------------------------- the job

// In the session's turn, on its worker: the request's files and keys, as
// vexlo-cli runs them in its own calculator.
void CLiveLinkServer::RunRequest(const std::shared_ptr<Request>& request) {
    int queued = Request::kQueued;
    if (!request->state.compare_exchange_strong(queued, Request::kRunning)) return;   // gone, or the app stopped
    const live::Request& r = request->request;
    CCalcSession& session = m_session;
    CalcState& s = session.State();

    // A program the user started runs to its end first.
    const auto began = Clock::now();
    while (session.IsRunning()) {
        if (request->clientGone || session.Closing()) {
            Deliver(request, {live::Reply::kNotStarted, 0, {}, {}});
            return;
        }
        if (Clock::now() - began >= Milliseconds(r.waitMs)) {
            char seconds[32];
            std::snprintf(seconds, sizeof seconds, "%g", r.waitMs / 1000.0);
            Deliver(request, {live::Reply::kDone, kExitBusy, {},
                              ToolLine(std::string("the Vexlo app is running a program that did not end within ") +
                                       seconds + " s")});
            return;
        }
        s.WaitForRunEnd(static_cast<int>(kRunWaitSlice.count()));
    }
    // A closing window ends the user's run: the request was never started,
    // and the tool takes the memory once the app has let it go.
    if (request->clientGone || session.Closing()) {
        Deliver(request, {live::Reply::kNotStarted, 0, {}, {}});
        return;
    }

    // As the tool's own calculator, the app's is on for the keys.
    SwitchOnAtStart(s, true);
    const ToolFiles files = FilesOf(r);
    std::string errors;
    int windowEnd = session.WindowEnd();
    if (!LoadToolFiles(s, files, windowEnd, errors)) {
        Deliver(request, {live::Reply::kDone, kExitFileError, {}, errors});
        return;
    }

    const auto maxRun = Milliseconds(r.maxRunMs);
    std::size_t pressed = 0;
    bool runStopped = false;
    for (const uint8_t key : r.keys) {
        if (request->clientGone || session.Closing()) break;
        runStopped = !session.PressAndWait(key, maxRun);
        ++pressed;
        if (runStopped) break;
    }
    if (request->clientGone) {
        // The tool was stopped: so is what its keys started.
        session.StopRun();
        Deliver(request, {live::Reply::kNotStarted, 0, {}, {}});
        return;
    }
    if (session.Closing() && pressed < r.keys.size() && !runStopped) {
        Deliver(request, {live::Reply::kDone, kExitFileError, {},
                          errors + ToolLine("the Vexlo app closed before all the keys were pressed (" +
                                            std::to_string(pressed) + " of " + std::to_string(r.keys.size()) + ")")});
        return;
    }
    if (r.settle) session.Settle();

    const std::string report = ToolReport(s, session.Display(), r.json, false);
    bool fileFailed = !SaveToolFiles(s, files, session.WindowEnd(), errors);
    // The keys' work is kept as a run of the tool keeps it: saved now.
    if (m_store && !SaveCalculator(s, *m_store, session.WindowEnd())) {
        errors += MemoryNotSavedLine(m_store->WriteProblem());
        fileFailed = true;
    }
    const int exitCode = fileFailed ? kExitFileError : (runStopped ? kExitRunStopped : kExitOk);
    Deliver(request, {live::Reply::kDone, exitCode, report, errors});
}

}  // namespace vexlo
