// The desktop app as a process: one calculator on the memory (a second
// start hands over to the first), and the memory saved when the app is
// told to stop by a signal or loses its X server.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <filesystem>
#include <string>
#include <thread>

#include "cli/cli_process.h"
#include "support/sample_listings.h"
#include "session/live_link.h"

namespace vexlo::testing {
namespace {

namespace fs = std::filesystem;
using Args = std::vector<std::string>;

class AppProcess : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_root = fs::path(m_dir.path().toStdString());
        fs::create_directories(Runtime());
        ::chmod(Runtime().c_str(), 0700);
    }

    fs::path Runtime() const { return m_root / "run"; }
    fs::path Settings() const { return m_root / "vexlo" / "settings.ini"; }

    CliCall Call(const Args& args, const std::string& program = {}) const {
        CliCall call = IsolatedCall(args, m_root, m_root, Runtime());
        call.program = program;
        call.env.push_back({"QT_QPA_PLATFORM", "offscreen"});
        return call;
    }
    CliCall App(const Args& args = {}) const { return Call(args, VEXLO_APP_PATH); }

    // The app listens once it has the memory and its window.
    bool WaitForApp(CBackgroundProcess& app) const {
        // The socket's place as the app computes it, from the same settings.
        const char* old = std::getenv("XDG_RUNTIME_DIR");
        const std::string saved = old ? old : "";
        ::setenv("XDG_RUNTIME_DIR", Runtime().c_str(), 1);
        const fs::path socket = live::SocketPathFor(Settings());
        old ? (void)::setenv("XDG_RUNTIME_DIR", saved.c_str(), 1) : (void)::unsetenv("XDG_RUNTIME_DIR");
        for (int i = 0; i < 1000 && !app.Ended(); ++i) {
            if (fs::exists(socket)) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    // A binary program file of four lines (LBL A, 2, x, RTN).
    std::string ProgramFile() const {
        const std::string listing = Write("double.txt", kDoubleListing);
        const std::string binary = (m_root / "double.vxl").string();
        EXPECT_EQ(RunTool(Call({"-p", listing, "--save-program", binary})).exitCode, 0);
        return binary;
    }

    std::string Write(const std::string& name, const std::string& text) const {
        const fs::path path = m_root / name;
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }

    QTemporaryDir m_dir;
    fs::path m_root;
};

class StopSignal : public AppProcess, public ::testing::WithParamInterface<int> {};

// The program comes in as the app's start file: nothing but the app's end
// can save it.
TEST_P(StopSignal, SavesTheMemoryAndEnds) {
    CBackgroundProcess app(App({ProgramFile()}));
    ASSERT_TRUE(WaitForApp(app));
    ASSERT_EQ(RunTool(Call({"--memory", "DEC", "5", "STO", "1"})).exitCode, 0);
    app.Signal(GetParam());
    app.Wait(30);
    EXPECT_EQ(app.EndSignal(), GetParam());
    const CliResult state = RunTool(Call({"--memory", "--json"}));
    EXPECT_NE(state.out.find("\"lastLine\": 4"), std::string::npos) << state.out << state.err;
    EXPECT_EQ(RunTool(Call({"--memory", "RCL", "1"})).out, "5 d\n");
}

INSTANTIATE_TEST_SUITE_P(IntTermHup, StopSignal, ::testing::Values(SIGINT, SIGTERM, SIGHUP),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(info.param == SIGINT ? "Int" : info.param == SIGTERM ? "Term" : "Hup");
                         });

TEST_F(AppProcess, ASecondStartHandsItsFileToTheFirstAndEnds) {
    const std::string program = ProgramFile();
    CBackgroundProcess first(App());
    ASSERT_TRUE(WaitForApp(first));
    CBackgroundProcess second(App({program}));
    const CliResult r = second.Wait(30);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_FALSE(first.Ended());
    // The first app's calculator has the program.
    const CliResult state = RunTool(Call({"--memory", "--json"}));
    EXPECT_NE(state.out.find("\"lastLine\": 4"), std::string::npos) << state.out << state.err;
    first.Signal(SIGTERM);
    first.Wait(30);
}

// A desktop without a sound server: the key click is off, and the start
// says nothing about it (or anything else).
TEST_F(AppProcess, AStartWithoutASoundServerPrintsNothing) {
    CliCall call = App();
    call.env.push_back({"PULSE_SERVER", ""});   // the runtime folder has no server's socket
    CBackgroundProcess app(call);
    ASSERT_TRUE(WaitForApp(app));
    app.Signal(SIGTERM);
    const CliResult r = app.Wait(30);
    EXPECT_EQ(app.EndSignal(), SIGTERM);
    // The off-screen platform's own note aside (a window it cannot raise).
    std::string err = r.err;
    const std::string note = "This plugin does not support raise()\n";
    for (std::size_t at; (at = err.find(note)) != std::string::npos;) err.erase(at, note.size());
    EXPECT_EQ(err, "");
}

TEST_F(AppProcess, LosingTheXServerSavesTheMemory) {
    if (!fs::exists("/usr/bin/Xvfb")) GTEST_SKIP() << "no Xvfb";
    // A display number of its own.
    const int display = 90 + static_cast<int>(::getpid() % 500);
    CliCall server;
    server.program = "/usr/bin/Xvfb";
    server.args = {":" + std::to_string(display), "-nolisten", "tcp", "-screen", "0", "1024x768x24"};
    CBackgroundProcess x(server);
    const fs::path xSocket = "/tmp/.X11-unix/X" + std::to_string(display);
    for (int i = 0; i < 500 && !fs::exists(xSocket); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (!fs::exists(xSocket)) GTEST_SKIP() << "Xvfb did not start";

    CliCall appCall = App({ProgramFile()});
    appCall.env.back() = {"QT_QPA_PLATFORM", "xcb"};
    appCall.env.push_back({"DISPLAY", ":" + std::to_string(display)});
    CBackgroundProcess app(appCall);
    ASSERT_TRUE(WaitForApp(app));
    x.Signal(SIGKILL);
    x.Wait(10);
    app.Wait(30);
    EXPECT_TRUE(app.Ended());
    const CliResult state = RunTool(Call({"--memory", "--json"}));
    EXPECT_NE(state.out.find("\"lastLine\": 4"), std::string::npos) << state.out << state.err;
}

}  // namespace
}  // namespace vexlo::testing
