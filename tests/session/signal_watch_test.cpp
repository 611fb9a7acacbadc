// The stop-signal watch as vexlo-cli makes it: signals keep their default
// actions until a handler is given, are held from then on, and are watched
// by a thread only once WatchNow starts it. Each case runs in a child
// process of its own (the signals and the mask are the process's).
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <cstdlib>

#include "session/signal_watch.h"

namespace vexlo::testing {
namespace {

using Start = CSignalWatch::Start;

// A signal for the whole process, as a shell's kill sends it (raise would
// aim it at the calling thread only).
void SignalProcess(int signal) { ::kill(::getpid(), signal); }

class SignalWatchDeathTest : public ::testing::Test {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(SignalWatchDeathTest, BeforeAnyHandlerASignalEndsTheProcessAtOnce) {
    EXPECT_EXIT(
        {
            CSignalWatch watch(Start::kWhenNeeded);
            SignalProcess(SIGTERM);
            std::_Exit(0);
        },
        ::testing::KilledBySignal(SIGTERM), "");
}

TEST_F(SignalWatchDeathTest, AHeldSignalWaitsForPollAndRunsNoHandler) {
    EXPECT_EXIT(
        {
            CSignalWatch watch(Start::kWhenNeeded);
            watch.OnSignal([] { std::_Exit(3); });
            SignalProcess(SIGINT);
            const int before = watch.Received();   // not taken yet
            const int polled = watch.Poll();
            std::_Exit(before == 0 && polled == SIGINT && watch.Received() == SIGINT ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(SignalWatchDeathTest, RemovingTheHandlerBeforeTheThreadLetsAHeldSignalAct) {
    EXPECT_EXIT(
        {
            CSignalWatch watch(Start::kWhenNeeded);
            watch.OnSignal([] {});
            SignalProcess(SIGHUP);
            watch.OnSignal({});
            std::_Exit(0);
        },
        ::testing::KilledBySignal(SIGHUP), "");
}

TEST_F(SignalWatchDeathTest, WatchNowHandsAHeldSignalToTheHandlerOnTheThread) {
    EXPECT_EXIT(
        {
            CSignalWatch watch(Start::kWhenNeeded);
            watch.OnSignal([] { std::_Exit(7); });
            SignalProcess(SIGTERM);
            watch.WatchNow();
            ::sleep(10);
            std::_Exit(1);
        },
        ::testing::ExitedWithCode(7), "");
}

TEST_F(SignalWatchDeathTest, AWatchStartedAtOnceEndsTheProcessWhileNoHandlerIsSet) {
    EXPECT_EXIT(
        {
            CSignalWatch watch;
            SignalProcess(SIGTERM);
            ::sleep(10);
            std::_Exit(1);
        },
        ::testing::KilledBySignal(SIGTERM), "");
}

}  // namespace
}  // namespace vexlo::testing
