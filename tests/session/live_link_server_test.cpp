// The app's end of the live link without the app: the server on a session
// of its own, driven through the socket as vexlo-cli drives it, and the
// bounds it keeps against connections that hold it up.
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "display/schedule_thread.h"
#include "engine/key_tokens.h"
#include "session/calc_session.h"
#include "session/live_link.h"
#include "session/live_link_server.h"
#include "session/live_socket.h"
#include "storage/temp_folder.h"

namespace vexlo::testing {
namespace {

namespace fs = std::filesystem;
using Milliseconds = std::chrono::milliseconds;

// A connection that sends the start of a request and then nothing: the
// frame's header claims `claimed` bytes, of which `sent` come.
int HalfRequest(const fs::path& socket, std::size_t claimed, std::size_t sent) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socket.c_str(), sizeof address.sun_path - 1);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    std::string bytes(live::kFrameMagic, sizeof live::kFrameMagic);
    for (int i = 0; i < 4; ++i) bytes += static_cast<char>((claimed >> (8 * i)) & 0xFF);
    bytes += std::string(sent, 'x');
    std::size_t at = 0;
    while (at < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
        if (n <= 0) break;
        at += static_cast<std::size_t>(n);
    }
    return fd;
}

// The server has let the connection go: reading finds its end.
bool ClosedByServer(int fd) {
    char byte;
    const ssize_t n = ::recv(fd, &byte, 1, MSG_DONTWAIT);
    return n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
}

class LiveLinkServerTest : public ::testing::Test {
protected:
    LiveLinkServerTest() {
        m_timers.Start();
        SessionConfig config;
        config.timers = &m_timers;
        m_session = std::make_unique<CCalcSession>(config);
        m_socket = m_folder / "run" / "live";
        m_server = std::make_unique<CLiveLinkServer>(*m_session, nullptr, m_socket, nullptr);
        std::string why;
        EXPECT_TRUE(m_server->Start(why)) << why;
    }
    ~LiveLinkServerTest() override {
        for (int fd : m_idle) ::close(fd);
        m_server->Stop();
        m_session->Close();
    }

    // One request as vexlo-cli sends it; the reply, or nullopt.
    std::optional<live::Reply> Ask(std::string_view tokens) {
        live::Request request;
        std::vector<int> keys;
        EXPECT_TRUE(ParseKeyTokens(tokens, keys, nullptr));
        for (int key : keys) request.keys.push_back(static_cast<uint8_t>(key));
        live::ExchangeLimits limits;
        limits.deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        const live::Outcome outcome = live::Ask(m_socket, request, limits);
        if (outcome.kind != live::Outcome::kReplied) {
            ADD_FAILURE() << "no reply: " << outcome.error;
            return std::nullopt;
        }
        return outcome.reply;
    }

    bool Eventually(const std::function<bool()>& condition, Milliseconds timeout = Milliseconds(5000)) {
        const auto end = std::chrono::steady_clock::now() + timeout;
        while (!condition()) {
            if (std::chrono::steady_clock::now() >= end) return false;
            std::this_thread::sleep_for(Milliseconds(5));
        }
        return true;
    }

    CTempFolder m_folder;
    CScheduleThread m_timers;
    std::unique_ptr<CCalcSession> m_session;
    fs::path m_socket;
    std::unique_ptr<CLiveLinkServer> m_server;
    std::vector<int> m_idle;
};

TEST_F(LiveLinkServerTest, ARequestIsOneJobAndItsReplyIsWhatTheToolPrints) {
    const auto reply = Ask("DEC 4 ENTER 2 + STO 3");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, live::Reply::kDone);
    EXPECT_EQ(reply->exitCode, 0) << reply->err;
    EXPECT_EQ(reply->out, "6 d\n");
    EXPECT_EQ(m_session->Read([](const CalcState& s) { return s.ReadRegister(3); }), 6u);
}

// Idle connections beyond the bound: the ones that have waited longest go,
// and a real request is still served at once.
TEST_F(LiveLinkServerTest, IdleConnectionsAreBoundedAndARequestStillGetsThrough) {
    for (int i = 0; i < 60; ++i) {
        const int fd = HalfRequest(m_socket, 1000, 10);
        ASSERT_GE(fd, 0);
        m_idle.push_back(fd);
    }
    ASSERT_TRUE(Eventually([&] { return ClosedByServer(m_idle.front()); }));
    EXPECT_LE(m_server->Connections(), CLiveLinkServer::kMaxClients);
    EXPECT_FALSE(ClosedByServer(m_idle.back()));   // the newest are kept
    const auto reply = Ask("DEC 7");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->out, "7 d\n");
}

// Requests held half-sent may not fill the memory: past the bound on the
// bytes held, the connection that has waited longest goes first.
TEST_F(LiveLinkServerTest, TheBytesHeldForUnfinishedRequestsAreBounded) {
    constexpr std::size_t kPiece = 12u << 20;   // of a 16 MB request
    const std::size_t fit = CLiveLinkServer::kMaxBufferedBytes / kPiece;
    for (std::size_t i = 0; i < fit + 2; ++i) {
        const int fd = HalfRequest(m_socket, live::kMaxPayloadSize, kPiece);
        ASSERT_GE(fd, 0);
        m_idle.push_back(fd);
    }
    EXPECT_TRUE(Eventually([&] { return ClosedByServer(m_idle[0]) && ClosedByServer(m_idle[1]); }));
    EXPECT_FALSE(ClosedByServer(m_idle.back()));
    const auto reply = Ask("DEC 8");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->out, "8 d\n");
}

// Out of descriptors, the server neither spins nor stops serving: it lets
// the slowest connection go, or rests its socket a moment.
TEST_F(LiveLinkServerTest, OutOfDescriptorsTheServerNeitherSpinsNorStops) {
    rlimit before{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &before), 0);
    rlimit tight = before;
    tight.rlim_cur = 64;
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &tight), 0);
    // Idle connections until the process has no descriptor left.
    for (int i = 0; i < 200; ++i) {
        const int fd = HalfRequest(m_socket, 1000, 10);
        if (fd < 0) break;
        m_idle.push_back(fd);
    }
    ASSERT_GT(m_idle.size(), 10u);
    const uint64_t roundsBefore = m_server->LoopRounds();
    std::this_thread::sleep_for(Milliseconds(1000));
    const uint64_t rounds = m_server->LoopRounds() - roundsBefore;
    // A loop that spins on a failing accept goes round hundreds of thousands
    // of times a second; resting, a few dozen at most.
    EXPECT_LT(rounds, 200u);
    // Room for the tool's own socket, and its request is served.
    for (int i = 0; i < 4 && !m_idle.empty(); ++i) {
        ::close(m_idle.front());
        m_idle.erase(m_idle.begin());
    }
    const auto reply = Ask("DEC 9");
    ::setrlimit(RLIMIT_NOFILE, &before);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->out, "9 d\n");
}

// The tool goes away while its keys run a program: the program stops, and
// the calculator is left as the keys so far made it.
TEST_F(LiveLinkServerTest, AToolThatGoesAwayStopsWhatItsKeysStarted) {
    m_session->Post([](CCalcSession& turn) {
        std::vector<int> keys;
        ParseKeyTokens("ON DEC g R/S g GTO A 1 + GTO A g R/S", keys, nullptr);
        for (int key : keys) turn.PressKey(key);
    });
    ASSERT_TRUE(m_session->WaitIdle());
    m_session->SetRunSpeed(RunSpeed{true, true});
    live::Request request;
    std::vector<int> keys;
    ParseKeyTokens("GSB A", keys, nullptr);
    for (int key : keys) request.keys.push_back(static_cast<uint8_t>(key));
    request.maxRunMs = 0;
    const live::Connection connection = live::Connect(m_socket, std::chrono::steady_clock::now() + std::chrono::seconds(5));
    ASSERT_EQ(connection.status, live::Connection::kConnected) << connection.error;
    const int fd = connection.fd;
    const std::string frame = live::Frame(live::EncodeRequest(request));
    ASSERT_EQ(::send(fd, frame.data(), frame.size(), MSG_NOSIGNAL), static_cast<ssize_t>(frame.size()));
    ASSERT_TRUE(Eventually([&] {
        return m_session->IsRunning() && m_session->Read([](const CalcState& s) { return s.X(); }) > 10u;
    }));
    ::close(fd);
    EXPECT_TRUE(Eventually([&] { return !m_session->IsRunning(); }));
    EXPECT_TRUE(m_session->WaitIdle());
    EXPECT_GT(m_session->Read([](const CalcState& s) { return std::max(s.X(), s.Y()); }), 10u);   // as counted
}

}  // namespace
}  // namespace vexlo::testing
