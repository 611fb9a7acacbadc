// vexlo-cli --memory against an app that does not answer as it should: a
// stand-in for the app's end of the live link holds the memory and plays
// each way an app can fail a tool. Every wait ends, and the exit code and
// the message tell "nothing was done" (4) from "the outcome is unknown" (5).
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cli_process.h"
#include "session/live_link.h"
#include "session/owner_lock.h"
#include "support/live_test_server.h"

namespace vexlo::testing {
namespace {

namespace fs = std::filesystem;
using Args = std::vector<std::string>;
using live::Reply;

class LiveClient : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(dir / "run" / "vexlo");
        ::chmod((dir / "run").c_str(), 0700);
        ::chmod((dir / "run" / "vexlo").c_str(), 0700);
        // The memory is the "app's": the tool goes to the live link.
        m_owner = std::make_unique<COwnerLock>(COwnerLock::LockPathFor(dir / "vexlo" / "settings.ini"));
        ASSERT_EQ(m_owner->TryAcquire(), COwnerLock::Result::kAcquired);
    }

    // Where the tool looks for the app, computed as the tool computes it.
    fs::path Socket() const {
        const char* old = std::getenv("XDG_RUNTIME_DIR");
        const std::string saved = old ? old : "";
        ::setenv("XDG_RUNTIME_DIR", (dir / "run").c_str(), 1);
        const fs::path socket = live::SocketPathFor(dir / "vexlo" / "settings.ini");
        old ? (void)::setenv("XDG_RUNTIME_DIR", saved.c_str(), 1) : (void)::unsetenv("XDG_RUNTIME_DIR");
        return socket;
    }
    // The tool, run with the file-creation mask given.
    CliResult Run(const Args& args, const std::string& umask = "022") const {
        Args shell = {"-c", "umask " + umask + " && exec \"$0\" \"$@\"", CliPath()};
        shell.insert(shell.end(), args.begin(), args.end());
        CliCall call = IsolatedCall(shell, dir.Path(), dir / "home", dir / "run");
        call.program = "/bin/sh";
        CliResult r = RunTool(call, 60);
        EXPECT_FALSE(r.timedOut) << "vexlo-cli did not end";
        return r;
    }

    CTempFolder dir;
    std::unique_ptr<COwnerLock> m_owner;
};

TEST_F(LiveClient, AnAppThatNeverTakesTheRequestIsGivenUpAtTheWaitAndNothingWasDone) {
    struct Case {
        const char* name;
        bool accept;
        bool fillQueue;
    };
    const Case cases[] = {
        {"an app that never accepts (stopped by a signal)", false, false},
        {"an app whose listen queue is full", false, true},
        {"an app that reads the request and says nothing", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CScriptedServer app(
            Socket(), [](CScriptedConnection& connection) {
                connection.ReadRequest();
                connection.WaitForClose();
            },
            c.accept, /*backlog=*/c.fillQueue ? 0 : 16);
        ASSERT_TRUE(app.Listening());
        if (c.fillQueue) {
            ASSERT_GT(app.FillQueue(), 0);
        }
        const CliResult r = Run({"--memory", "--wait-seconds", "1.5", "DEC", "1"});
        EXPECT_EQ(r.exitCode, 4) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find("the running Vexlo app cannot be reached within 1.5 s"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("nothing was done"), std::string::npos) << r.err;
    }
}

TEST_F(LiveClient, AnAppThatTookTheRequestAndWentQuietLeavesTheOutcomeUnknown) {
    struct Case {
        const char* name;
        CScriptedServer::Script script;
        const char* why;
    };
    const Case cases[] = {
        {"it hangs up",
         [](CScriptedConnection& c) {
             c.ReadRequest();
             c.Send(Reply{Reply::kWorking, 0, {}, {}});
         },
         "it closed the connection before its final reply"},
        {"it falls silent (stopped by a signal)",
         [](CScriptedConnection& c) {
             c.ReadRequest();
             c.Send(Reply{Reply::kWorking, 0, {}, {}});
             c.WaitForClose(60000);
         },
         "then said nothing for 10 s"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CScriptedServer app(Socket(), c.script);
        // The wait covers the time until the app takes the request, not after.
        const CliResult r = Run({"--memory", "--wait-seconds", "20", "DEC", "1", "STO", "1"});
        EXPECT_EQ(r.exitCode, 5) << r.err;
        EXPECT_NE(r.err.find("the request was sent to the running Vexlo app, but its outcome is unknown"),
                  std::string::npos)
            << r.err;
        EXPECT_NE(r.err.find(c.why), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("may or may not have been pressed"), std::string::npos) << r.err;
    }
}

TEST_F(LiveClient, AnAppOfTheFirstVersionIsNamedAndNothingWasDone) {
    CScriptedServer app(Socket(), [](CScriptedConnection& c) {
        c.ReadFrame();
        c.Send(Reply{Reply::kRefused, 1, {}, "vexlo-cli: the Vexlo app does not understand this vexlo-cli\n"},
               live::kFirstProtocolVersion);
    });
    const CliResult r = Run({"--memory", "DEC", "1"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("speaks version 1 of the live link and this vexlo-cli version 2; nothing was done"),
              std::string::npos)
        << r.err;
}

// The request carries the tool's file-creation mask, and what the app
// answers is what the tool prints and exits with.
TEST_F(LiveClient, TheRequestCarriesTheToolsFileCreationMask) {
    CScriptedServer app(Socket(), [](CScriptedConnection& c) {
        const auto request = c.ReadRequest();
        char mask[16];
        std::snprintf(mask, sizeof mask, "%03o\n", request ? request->umask : 01000u);
        c.Send(Reply{Reply::kWorking, 0, {}, {}});
        c.Send(Reply{Reply::kDone, 3, mask, "vexlo-cli: stopped\n"});
    });
    for (const std::string mask : {"077", "027", "002"}) {
        const CliResult r = Run({"--memory", "DEC", "1"}, mask);
        EXPECT_EQ(r.exitCode, 3);
        EXPECT_EQ(r.out, mask + "\n");
        EXPECT_EQ(r.err, "vexlo-cli: stopped\n");
    }
}

}  // namespace
}  // namespace vexlo::testing
