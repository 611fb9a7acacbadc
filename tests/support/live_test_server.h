// A stand-in for the app's end of the live link, for tests of the clients:
// it listens at a path and plays a script on each connection, on a thread
// of its own, so that a client can be shown an app that never takes a
// request, one that says "working" and then falls silent, one that hangs
// up, or one of another protocol version.
#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "session/live_link.h"

namespace vexlo::testing {

// What a script does on one connection; the connection is closed when it
// returns. Every wait in it is bounded, so a test never hangs on it.
class CScriptedConnection {
public:
    explicit CScriptedConnection(int fd, const std::atomic<bool>& stopping) : m_fd(fd), m_stopping(stopping) {}

    // Reads one whole frame (a client sends one); nullopt when the client
    // went away first or nothing came within the bound.
    std::optional<std::string> ReadFrame(int timeoutMs = 10000);
    std::optional<live::Request> ReadRequest(int timeoutMs = 10000);
    bool Send(const live::Reply& reply, uint32_t version = live::kProtocolVersion);
    bool SendBytes(std::string_view bytes);
    // Waits until the client closes its end (true) or the bound passes.
    bool WaitForClose(int timeoutMs = 10000);
    // Sleeps, or ends early when the server is being stopped.
    void Pause(int ms);
    int Fd() const { return m_fd; }

private:
    int m_fd;
    const std::atomic<bool>& m_stopping;
};

class CScriptedServer {
public:
    using Script = std::function<void(CScriptedConnection&)>;
    // acceptConnections false: listens, but never accepts (an app stopped
    // by a signal looks so from outside). backlog: the listen queue's length.
    CScriptedServer(const std::filesystem::path& path, Script script, bool acceptConnections = true, int backlog = 16);
    ~CScriptedServer();
    CScriptedServer(const CScriptedServer&) = delete;
    CScriptedServer& operator=(const CScriptedServer&) = delete;

    bool Listening() const { return m_listenFd >= 0; }
    int Connections() const { return m_connections.load(); }
    // Fills the listen queue with connections nobody accepts; returns how
    // many it took.
    int FillQueue();

private:
    void Serve();

    std::filesystem::path m_path;
    Script m_script;
    int m_listenFd = -1;
    std::atomic<bool> m_stopping{false};
    std::atomic<int> m_connections{0};
    std::vector<int> m_queued;
    std::thread m_thread;
};

}  // namespace vexlo::testing
