// vexlo-cli --memory while the app runs: the tool's keys go to the window's
// calculator over the live link, the user sees them, and they are kept when
// the app closes. The tool here is the built vexlo-cli, run as a user runs
// it; the window holds the memory as the app does.
#include <QTest>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "cli/cli_process.h"
#include "support/sample_listings.h"
#include "session/lifecycle.h"
#include "session/live_link.h"
#include "session/live_socket.h"
#include "session/owner_lock.h"
#include "storage/ini_file.h"
#include "support/other_user.h"
#include "session/live_link_server.h"
#include "ui/hand_over.h"
#include "window_fixture.h"

namespace vexlo::testing {
namespace {

namespace fs = std::filesystem;
using Args = std::vector<std::string>;

class LiveLinkTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        m_config = fs::path(TempPath(QStringLiteral("config")).toStdString());
        m_runtime = fs::path(TempPath(QStringLiteral("run")).toStdString());
        fs::create_directories(m_config / "vexlo");
        fs::create_directories(m_runtime);
        ::chmod(m_runtime.c_str(), 0700);
        const char* old = std::getenv("XDG_RUNTIME_DIR");
        m_oldRuntime = old ? std::optional<std::string>(old) : std::nullopt;
        ::setenv("XDG_RUNTIME_DIR", m_runtime.c_str(), 1);
    }
    void TearDown() override {
        m_server.reset();
        WindowTest::TearDown();
        m_owner.reset();
        m_oldRuntime ? (void)::setenv("XDG_RUNTIME_DIR", m_oldRuntime->c_str(), 1) : (void)::unsetenv("XDG_RUNTIME_DIR");
    }

    fs::path Settings() const { return m_config / "vexlo" / "settings.ini"; }

    // The app's start: the memory's owner, the window, the live link.
    void OpenApp() {
        m_owner = std::make_unique<COwnerLock>(COwnerLock::LockPathFor(Settings()));
        ASSERT_EQ(m_owner->TryAcquire(), COwnerLock::Result::kAcquired);
        m_timers = std::make_unique<CScheduleThread>();
        m_timers->Start();
        m_store = std::make_unique<CSettingsStore>(Settings());
        SessionConfig config;
        config.timers = m_timers.get();
        m_session = std::make_unique<CCalcSession>(config);
        m_window = std::make_unique<CVexloDlg>(*m_session, m_store.get());
        m_window->SetPrompts(&m_prompts);
        m_server = std::make_unique<CLiveLinkServer>(*m_session, m_store.get(), live::SocketPathFor(Settings()),
                                                     HandOverTo(*m_window));
        std::string why;
        ASSERT_TRUE(m_server->Start(why)) << why;
    }
    // The app's end: the window closes (and saves), the memory is free.
    void CloseApp() {
        CloseWindow();
        m_server.reset();
        m_window.reset();
        m_session.reset();
        m_owner.reset();
    }

    CliCall Call(const Args& args) const { return IsolatedCall(args, m_config, m_config, m_runtime); }
    // Runs the tool while the window goes on handling its events.
    CliResult Tool(const Args& args) {
        CliResult result;
        std::atomic<bool> done{false};
        std::thread tool([&] {
            result = RunTool(Call(args), 60);
            done = true;
        });
        const bool finished = WaitFor([&] { return done.load(); }, 70000);
        tool.join();
        EXPECT_TRUE(finished);
        EXPECT_FALSE(result.timedOut);
        return result;
    }
    // The same, with the file-creation mask given to the tool.
    CliResult ToolWithMask(const std::string& mask, const Args& args) {
        Args shell = {"-c", "umask " + mask + " && exec \"$0\" \"$@\"", CliPath()};
        shell.insert(shell.end(), args.begin(), args.end());
        CliCall call = Call(shell);
        call.program = "/bin/sh";
        CliResult result;
        std::atomic<bool> done{false};
        std::thread tool([&] {
            result = RunTool(call, 60);
            done = true;
        });
        const bool finished = WaitFor([&] { return done.load(); }, 70000);
        tool.join();
        EXPECT_TRUE(finished);
        return result;
    }
    // A client of our own, connected while the window handles no event.
    int ConnectRaw() const {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::string socket = live::SocketPathFor(Settings()).string();
        std::strncpy(address.sun_path, socket.c_str(), sizeof address.sun_path - 1);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            ::close(fd);
            return -1;
        }
        return fd;
    }
    // Reads frames while the window goes on, until a final reply, the end
    // of the connection or the bound; the payloads in order.
    std::vector<std::string> ReadFrames(int fd, int timeoutMs = 30000) {
        std::vector<std::string> payloads;
        live::CFrameReader reader;
        bool ended = false;
        WaitFor(
            [&] {
                char buffer[4096];
                const ssize_t n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
                if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) return ended = true;
                if (n < 0) return false;
                auto state = reader.Feed(std::string_view(buffer, static_cast<std::size_t>(n)));
                for (; state == live::CFrameReader::kComplete; state = reader.Next()) {
                    payloads.emplace_back(reader.Payload());
                    const auto reply = live::DecodeReply(payloads.back());
                    if (!reply || reply->status != live::Reply::kWorking) ended = true;
                }
                return ended || state == live::CFrameReader::kBad;
            },
            timeoutMs);
        return payloads;
    }
    std::string Path(const std::string& name) const { return TempPath(QString::fromStdString(name)).toStdString(); }
    void Write(const std::string& name, const std::string& text) const {
        QFile file(TempPath(QString::fromStdString(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.data(), static_cast<qint64>(text.size()));
    }
    bool Running() {
        std::lock_guard lock(State().m_lock);
        return State().m_program.m_running || State().m_program.m_eventExists;
    }

    fs::path m_config;
    fs::path m_runtime;
    std::optional<std::string> m_oldRuntime;
    std::unique_ptr<COwnerLock> m_owner;
    std::unique_ptr<CLiveLinkServer> m_server;
};

TEST_F(LiveLinkTest, TheToolsKeysShowInTheWindowAndSurviveItsClose) {
    OpenApp();
    ClickKeys("ON DEC 7 STO 2");
    const CliResult r = Tool({"--memory", "DEC", "5", "STO", "1"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "5 d\n");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(Lcd(), "       5 D");   // the user sees what the tool did
    EXPECT_EQ(State().ReadRegister(1), 5u);
    EXPECT_EQ(State().ReadRegister(2), 7u);

    CloseApp();
    // The memory is the tool's own again, with both registers.
    EXPECT_EQ(Tool({"--memory", "RCL", "1"}).out, "5 d\n");
    EXPECT_EQ(Tool({"--memory", "RCL", "2"}).out, "7 d\n");
}

TEST_F(LiveLinkTest, TheToolsChangesAreSavedAtOnce) {
    OpenApp();
    ASSERT_EQ(Tool({"--memory", "DEC", "4", "2", "STO", "3"}).exitCode, 0);
    // Were the app to die now, the tool's work would be on disk already.
    CSettingsStore store(Settings());
    CalcState s;
    WindowSettings window;
    LoadSettings(s, store, window);
    EXPECT_EQ(s.m_registers[3].m_value, 42u);
}

TEST_F(LiveLinkTest, OptionsTheLiveCalculatorCannotHonourAreRefused) {
    OpenApp();
    ClickKeys("ON 1");
    for (const Args& args : {Args{"--memory", "--trace", "2"}, Args{"--memory", "--real-speed", "2"},
                             Args{"--memory", "--no-throttle", "2"}}) {
        const CliResult r = Tool(args);
        EXPECT_EQ(r.exitCode, 2) << args[1];
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find(args[1] + " cannot be used while the Vexlo app is running"), std::string::npos) << r.err;
    }
    EXPECT_EQ(Lcd(), "       1 H");   // nothing was pressed
}

TEST_F(LiveLinkTest, FilesJsonAndSettleWorkOnTheLiveCalculator) {
    OpenApp();
    Write("double.txt", kDoubleListing);
    const CliResult r = Tool({"--memory", "-p", Path("double.txt"), "-o", Path("out.state"), "--save-program",
                              Path("out.vxl"), "--json", "--settle", "DEC", "2", "1", "GSB", "A", "f", "."});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("\"x\": \"42 d\""), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"display\": \"      42 D\""), std::string::npos) << r.out;   // STATUS has ended
    EXPECT_NE(r.out.find("\"lastLine\": 4"), std::string::npos) << r.out;
    EXPECT_TRUE(QFile::exists(QString::fromStdString(Path("out.state"))));
    EXPECT_TRUE(QFile::exists(QString::fromStdString(Path("out.vxl"))));
    EXPECT_EQ(State().m_program.m_lastLine, 4);

    // The state file comes back in through -s.
    ClickKeys("7");
    ASSERT_EQ(Lcd(), "       7 D");
    const CliResult again = Tool({"--memory", "-s", Path("out.state")});
    EXPECT_EQ(again.out, "42 d\n");

    // A file that cannot be read stops the request before any key.
    const CliResult missing = Tool({"--memory", "-s", Path("missing.state"), "9"});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.err.find("Import Vexlo State File Failed"), std::string::npos) << missing.err;
    EXPECT_EQ(Lcd(), "      42 D");
}

TEST_F(LiveLinkTest, ARunTheKeysStartIsStoppedAtMaxRunSeconds) {
    OpenApp();
    Write("loop.txt", kLoopListing);
    const CliResult r = Tool({"--memory", "--max-run-seconds", "0.3", "-p", Path("loop.txt"), "GSB", "B", "5"});
    EXPECT_EQ(r.exitCode, 3) << r.err;
    EXPECT_FALSE(Running());
    EXPECT_NE(State().X(), 5u);   // the key after the stopped run was not pressed
}

TEST_F(LiveLinkTest, AToolThatIsStoppedStopsWhatItsKeysStarted) {
    OpenApp();
    Write("loop.txt", kLoopListing);
    CBackgroundProcess tool(Call({"--memory", "--max-run-seconds", "0", "-p", Path("loop.txt"), "GSB", "B"}));
    ASSERT_TRUE(WaitFor([&] { return Running(); }, 20000));
    tool.Signal(SIGINT);
    ASSERT_TRUE(WaitFor([&] { return tool.Ended(); }, 20000));
    EXPECT_EQ(tool.EndSignal(), SIGINT);
    EXPECT_TRUE(WaitFor([&] { return !Running(); }, 20000));
}

TEST_F(LiveLinkTest, AProgramTheUserRunsIsWaitedForUpToTheWaitSeconds) {
    OpenApp();
    Write("loop.txt", kLoopListing);
    ClickKeys("ON");
    ASSERT_TRUE(LoadProgram(State(), Path("loop.txt"), ProgramFormat::kListing));
    ClickKeys("GSB B");
    ASSERT_TRUE(Running());
    const CliResult r = Tool({"--memory", "--wait-seconds", "2", "5"});
    EXPECT_EQ(r.exitCode, 4);
    EXPECT_NE(r.err.find("running a program"), std::string::npos) << r.err;
    EXPECT_TRUE(Running());   // the user's run goes on
    ClickKeys("5");           // a key stops it, as ever
    EXPECT_TRUE(WaitFor([&] { return !Running(); }));
}

TEST_F(LiveLinkTest, AClosingAppHandsTheMemoryBackToAWaitingTool) {
    OpenApp();
    Write("loop.txt", kLoopListing);
    ClickKeys("ON DEC");
    ASSERT_TRUE(LoadProgram(State(), Path("loop.txt"), ProgramFormat::kListing));
    ClickKeys("GSB B");
    CBackgroundProcess tool(Call({"--memory", "--wait-seconds", "30", "DEC", "6", "STO", "4"}));
    // The request waits for the user's run; then the app closes.
    QTest::qWait(500);
    EXPECT_FALSE(tool.Ended());
    CloseApp();
    const CliResult r = tool.Wait();
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "6 d\n");
    EXPECT_EQ(Tool({"--memory", "RCL", "4"}).out, "6 d\n");
}

TEST_F(LiveLinkTest, ASecondStartShowsTheWindowAndOpensItsFile) {
    OpenApp();
    ClickKeys("ON");
    Write("double.txt", kDoubleListing);
    ASSERT_EQ(Tool({"-p", Path("double.txt"), "--save-program", Path("double.vxl")}).exitCode, 0);
    Win().showMinimized();
    live::Request show;
    show.kind = live::Request::kShow;
    show.showFile = Path("double.vxl");
    std::optional<live::Reply> reply;
    std::atomic<bool> done{false};
    std::thread second([&] {
        live::ExchangeLimits limits;
        limits.deadline = live::Clock::now() + std::chrono::seconds(10);
        reply = live::Ask(live::SocketPathFor(Settings()), show, limits).reply;
        done = true;
    });
    ASSERT_TRUE(WaitFor([&] { return done.load(); }, 10000));
    second.join();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, live::Reply::kDone);
    EXPECT_FALSE(Win().isMinimized());
    EXPECT_EQ(State().m_program.m_lastLine, 4);
}

// The files the app writes for the tool get the tool's file-creation mask,
// not the app's: under umask 077 an export is private.
TEST_F(LiveLinkTest, FilesTheAppWritesForTheToolGetTheToolsMode) {
    const mode_t appMask = ::umask(022);
    OpenApp();
    for (const auto& [mask, mode] : std::vector<std::pair<std::string, unsigned>>{{"077", 0600}, {"002", 0664}}) {
        SCOPED_TRACE(mask);
        const std::string state = Path("out-" + mask + ".state");
        const std::string program = Path("out-" + mask + ".txt");
        const CliResult r = ToolWithMask(mask, {"--memory", "-o", state, "--save-program", program, "DEC", "1"});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        for (const std::string& file : {state, program}) {
            struct stat st{};
            ASSERT_EQ(::stat(file.c_str(), &st), 0) << file;
            EXPECT_EQ(st.st_mode & 0777, mode) << file;
        }
    }
    ::umask(appMask);
}

// A request under way is answered "working" at once and on and on while it
// lasts, so that the tool can tell an app at work from one that hangs; then
// comes the one final reply.
TEST_F(LiveLinkTest, ARequestUnderWayIsAnsweredWorkingUntilItsFinalReply) {
    OpenApp();
    Write("loop.txt", kLoopListing);
    live::Request request;
    request.programFile = Path("loop.txt");
    request.keys = {kKeyGsb, kKeyB};
    request.maxRunMs = 2500;
    const int fd = ConnectRaw();
    ASSERT_GE(fd, 0);
    const std::string frame = live::Frame(live::EncodeRequest(request));
    ASSERT_EQ(::send(fd, frame.data(), frame.size(), MSG_NOSIGNAL), static_cast<ssize_t>(frame.size()));
    const std::vector<std::string> payloads = ReadFrames(fd);
    ::close(fd);
    ASSERT_GE(payloads.size(), 3u);
    for (std::size_t i = 0; i < payloads.size(); ++i) {
        const auto reply = live::DecodeReply(payloads[i]);
        ASSERT_TRUE(reply) << i;
        if (i + 1 < payloads.size()) {
            EXPECT_EQ(reply->status, live::Reply::kWorking) << i;
        } else {
            EXPECT_EQ(reply->status, live::Reply::kDone);
            EXPECT_EQ(reply->exitCode, 3);   // stopped at the run's limit
        }
    }
}

// A tool that has gone before its request begins (stopped, or given up at
// its deadline) never has its keys pressed.
TEST_F(LiveLinkTest, ARequestWhoseToolHasGoneIsNeverBegun) {
    OpenApp();
    ClickKeys("ON DEC 4 STO 5");
    live::Request request;
    request.keys = {kKeyDec, kKey7, kKeySto, kKey5};
    const int fd = ConnectRaw();
    ASSERT_GE(fd, 0);
    const std::string frame = live::Frame(live::EncodeRequest(request));
    ASSERT_EQ(::send(fd, frame.data(), frame.size(), MSG_NOSIGNAL), static_cast<ssize_t>(frame.size()));
    ::close(fd);   // before the window had a chance to read it
    QTest::qWait(500);
    EXPECT_EQ(State().ReadRegister(5), 4u);
    EXPECT_EQ(Tool({"--memory", "RCL", "5"}).out, "4 d\n");   // the link still works
}

// A tool of the first version is told in its own words why nothing was done.
TEST_F(LiveLinkTest, AToolOfTheFirstVersionIsRefusedInItsOwnForm) {
    OpenApp();
    ClickKeys("ON 1");
    auto field = [](uint8_t tag, std::string_view bytes) {
        std::string out(1, static_cast<char>(tag));
        uint8_t length[4];
        PutLe32(length, static_cast<uint32_t>(bytes.size()));
        return out.append(reinterpret_cast<const char*>(length), 4).append(bytes);
    };
    auto number = [](uint32_t v) {
        uint8_t b[4];
        PutLe32(b, v);
        return std::string(reinterpret_cast<const char*>(b), 4);
    };
    const std::string old = field(1, number(1)) + field(2, number(1)) + field(3, std::string(1, char(kKeyAdd)));
    const int fd = ConnectRaw();
    ASSERT_GE(fd, 0);
    const std::string frame = live::Frame(old);
    ASSERT_EQ(::send(fd, frame.data(), frame.size(), MSG_NOSIGNAL), static_cast<ssize_t>(frame.size()));
    const std::vector<std::string> payloads = ReadFrames(fd, 10000);
    ::close(fd);
    ASSERT_EQ(payloads.size(), 1u);
    EXPECT_EQ(live::PayloadVersion(payloads[0]), 1u);
    // Its fields after the version are those of a refusal of ours.
    const std::string refusal = live::EncodeReply(
        {live::Reply::kRefused, 1, {},
         "vexlo-cli: this vexlo-cli speaks version 1 of the live link and the running Vexlo app version 2; nothing "
         "was done. Close the app (it saves the memory) and run the command again, or use the vexlo-cli of the "
         "app's version.\n"});
    EXPECT_EQ(payloads[0].substr(9), refusal.substr(9));
    EXPECT_EQ(Lcd(), "       1 H");
}

TEST_F(LiveLinkTest, AnotherUserIsRefused) {
    if (!RunningAsRoot()) GTEST_SKIP() << "connecting as a second user needs root";
    OpenApp();
    ClickKeys("ON 1");
    // Open the way to the socket, so that only the peer check stands there.
    const fs::path socket = live::SocketPathFor(Settings());
    ::chmod(socket.parent_path().c_str(), 0711);
    ::chmod(socket.c_str(), 0777);
    ::chmod(m_runtime.c_str(), 0711);
    ::chmod(m_dir.path().toLocal8Bit().constData(), 0711);
    live::Request request;
    request.keys = {kKeyAdd};
    const std::string frame = live::Frame(live::EncodeRequest(request));
    std::string outcome;
    std::atomic<bool> done{false};
    std::thread other([&] {
        outcome = RunAsOrdinaryUser([&]() -> std::string {
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            std::strncpy(address.sun_path, socket.c_str(), sizeof address.sun_path - 1);
            if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
                return std::string("connect: ") + std::strerror(errno);
            (void)::send(fd, frame.data(), frame.size(), MSG_NOSIGNAL);
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 10000) != 1) return "the app neither answered nor hung up";
            char byte = 0;
            if (::recv(fd, &byte, 1, 0) > 0) return "the app answered another user";   // it hangs up (or resets)
            return {};
        });
        done = true;
    });
    ASSERT_TRUE(WaitFor([&] { return done.load(); }, 20000));
    other.join();
    EXPECT_EQ(outcome, "");
    QTest::qWait(100);
    EXPECT_EQ(Lcd(), "       1 H");   // nothing was pressed
}

}  // namespace
}  // namespace vexlo::testing
