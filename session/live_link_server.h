// CLiveLinkServer: the app's end of the live link (session/live_link.h).
// While the app owns the continuous memory, vexlo-cli --memory sends its
// keys and files here, and a second start of the app hands over its file.
//
// A thread of the server's own listens on the socket and reads and writes
// the connections (poll, never blocking on one peer). A request read whole
// is answered "working" at once and at least every live::kWorkingInterval
// until its final reply, so the tool can tell a request under way from an
// app that does not answer. Each well-formed
// request of the tool becomes one job of the calculator session
// (session/calc_session.h): its files and keys run together, in turn with
// the user's keys, which wait behind it, and the reply goes out when the
// job has ended. A request that fails halfway (the tool went away, the app
// is closing) leaves the calculator as its keys so far made it and says how
// far it got.
//
// Bounds: at most kMaxClients connections and kMaxBufferedBytes of requests
// still being read; past either, or when the process is out of
// descriptors, the connection that has taken longest to send its request
// is closed first. A connection that sends nothing whole within
// kRequestTimeout is closed too. Only this user's own programs are served.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "session/live_link.h"

namespace vexlo {

class CCalcSession;
class CSettingsStore;

class CLiveLinkServer final {
public:
    // A second start of the app handed over: show the window and open file
    // (empty: none). Called on the server's thread; the answer is given
    // later, from any thread, through reply (once).
    using ShowHandler = std::function<void(const std::string& file, std::function<void(live::Reply)> reply)>;

    static constexpr std::size_t kMaxClients = 32;
    static constexpr std::size_t kMaxBufferedBytes = 64u << 20;
    static constexpr std::chrono::seconds kRequestTimeout{30};

    // store: where the calculator's memory is saved after each request (may
    // be null).
    CLiveLinkServer(CCalcSession& session, CSettingsStore* store, std::filesystem::path socketPath, ShowHandler show);
    ~CLiveLinkServer();
    CLiveLinkServer(const CLiveLinkServer&) = delete;
    CLiveLinkServer& operator=(const CLiveLinkServer&) = delete;

    // Listens at the socket path (its folder is made private first) and
    // starts the server's thread. False and why in error when it cannot.
    bool Start(std::string& error);
    // Stops listening and removes the socket. A request whose job has not
    // begun is answered "not started" (the tool then waits for the memory);
    // one being carried out has ended by then if the session closed. The
    // replies still going out get up to a second.
    void Stop();

    const std::filesystem::path& Path() const { return m_path; }
    bool IsListening() const { return m_listening.load(); }
    // For tests and diagnostics: the connections held now, and how many
    // times the server's thread has gone round its loop.
    std::size_t Connections() const { return m_connections.load(); }
    uint64_t LoopRounds() const { return m_loopRounds.load(); }

private:
    struct Client;
    struct Request;

    void Loop();
    void Accept();
    void ReadFrom(Client& client);
    void WriteTo(Client& client);
    void Take(Client& client);
    void Reply(Client& client, const live::Reply& reply, uint32_t version = live::kProtocolVersion);
    // "Working" to one tool whose request is under way, or to all of them.
    void SayWorking(Client& client);
    void SayWorking();
    void Close(Client& client);
    bool EvictSlowest();
    void SweepClosed();
    void Wake();
    void RunRequest(const std::shared_ptr<Request>& request);
    // From the session's job or the show handler: the reply goes out on the
    // server's thread.
    void Deliver(const std::shared_ptr<Request>& request, live::Reply reply);

    CCalcSession& m_session;
    CSettingsStore* m_store;
    std::filesystem::path m_path;
    ShowHandler m_show;

    int m_listenFd = -1;
    int m_wakeFds[2] = {-1, -1};
    std::atomic<bool> m_listening{false};
    std::atomic<std::size_t> m_connections{0};
    std::atomic<uint64_t> m_loopRounds{0};
    std::atomic<bool> m_stopping{false};
    std::thread m_thread;
    std::chrono::steady_clock::time_point m_listenPausedUntil{};
    std::chrono::steady_clock::time_point m_lastWorking{};

    // The server thread's own.
    std::vector<std::unique_ptr<Client>> m_clients;
    std::size_t m_buffered = 0;
    uint64_t m_nextClientId = 1;

    // Replies handed over from other threads.
    std::mutex m_repliesLock;
    std::vector<std::pair<std::shared_ptr<Request>, live::Reply>> m_replies;
};

}  // namespace vexlo
