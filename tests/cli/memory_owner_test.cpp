// vexlo-cli --memory as the one owner of the continuous memory: runs at
// once lose nothing, a busy memory is waited for, a signal or a closed
// output still saves, and a file that holds no program costs nothing.
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "cli_process.h"
#include "support/sample_listings.h"
#include "session/owner_lock.h"

namespace vexlo::testing {
namespace {

namespace fs = std::filesystem;
using Args = std::vector<std::string>;

// Every call runs with its settings, home and runtime folders inside this test's own temp folder,
// so all runs in one test share one continuous memory and the owner lock derived from its settings
// file, and no test sees another's memory.
class MemoryOwner : public ::testing::Test {
protected:
    CliCall Call(const Args& args) const { return IsolatedCall(args, dir.Path(), dir / "home", dir / "run"); }
    CliResult Run(const Args& args) const {
        CliResult r = RunTool(Call(args));
        // A run that had to be killed is reported here; its exit code is then -1 and the checks
        // that follow fail too.
        EXPECT_FALSE(r.timedOut) << "vexlo-cli did not finish";
        return r;
    }
    fs::path SettingsFile() const { return dir / "vexlo" / "settings.ini"; }
    // The display line of a register, read back with --memory.
    std::string Recall(const std::string& reg) const { return Run({"--memory", "RCL", reg}).out; }
    // Waits until the run in the background holds the memory.
    bool WaitUntilOwned() const {
        // The probe uses the lock path of the same settings file the tool uses, so while the
        // background run holds the memory, TryAcquire reports kBusy.
        COwnerLock probe(COwnerLock::LockPathFor(SettingsFile()));
        // 400 tries 10 ms apart give the background run about 4 s to take the memory before this
        // gives up with false.
        for (int i = 0; i < 400; ++i) {
            if (probe.TryAcquire() == COwnerLock::Result::kBusy) return true;
            // When the probe got the lock itself it must drop it at once, or the background run
            // would find the memory busy and wait on the test.
            probe.Release();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    CTempFolder dir;
};

// Each thread runs 40 read-add-store rounds on its own register; if two runs could hold the memory
// at once, one save could overwrite the other's and a register would end below 40. The first run
// saves DEC mode so the recalls print decimal.
TEST_F(MemoryOwner, RunsAtTheSameTimeLoseNoIncrement) {
    ASSERT_EQ(Run({"--memory", "DEC"}).exitCode, 0);
    constexpr int kRounds = 40;
    auto loop = [this](const std::string& reg, std::string& failure) {
        for (int i = 0; i < kRounds && failure.empty(); ++i) {
            // A 60 s wait lets each run wait out the other thread's run instead of giving up with
            // exit 4.
            const CliResult r = RunTool(Call({"--memory", "--wait-seconds", "60", "RCL", reg, "1", "+", "STO", reg}));
            // Only the first failure is kept; the loop condition then stops this thread's rounds.
            if (r.exitCode != 0) failure = "exit " + std::to_string(r.exitCode) + ": " + r.err;
        }
    };
    std::string failure1, failure2;
    std::thread first([&] { loop("1", failure1); });
    std::thread second([&] { loop("2", failure2); });
    first.join();
    second.join();
    EXPECT_EQ(failure1, "");
    EXPECT_EQ(failure2, "");
    EXPECT_EQ(Recall("1"), "40 d\n");
    EXPECT_EQ(Recall("2"), "40 d\n");
}

TEST_F(MemoryOwner, ABusyMemoryIsWaitedForThenGivenUpWithExitCode4) {
    ASSERT_EQ(Run({"--memory", "DEC", "5", "STO", "1"}).exitCode, 0);
    COwnerLock other(COwnerLock::LockPathFor(SettingsFile()));
    ASSERT_EQ(other.TryAcquire(), COwnerLock::Result::kAcquired);

    // The elapsed time shows the run really waited the full 0.3 s before giving up.
    const auto began = std::chrono::steady_clock::now();
    const CliResult busy = Run({"--memory", "--wait-seconds", "0.3", "7", "STO", "1"});
    EXPECT_GE(std::chrono::steady_clock::now() - began, std::chrono::milliseconds(300));
    EXPECT_EQ(busy.exitCode, 4);
    EXPECT_EQ(busy.out, "");
    EXPECT_NE(busy.err.find("still in use after 0.3 s"), std::string::npos) << busy.err;

    // Released while a run waits: the run goes ahead.
    CBackgroundProcess waiting(Call({"--memory", "--wait-seconds", "30", "7", "STO", "2"}));
    // After 300 ms with the lock still held, the run must still be waiting, not failed.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(waiting.Ended());
    other.Release();
    const CliResult done = waiting.Wait();
    EXPECT_EQ(done.exitCode, 0) << done.err;
    // Register 1 still holds 5: the run that gave up with exit 4 stored nothing.
    EXPECT_EQ(Recall("1"), "5 d\n");
    EXPECT_EQ(Recall("2"), "7 d\n");
    // --wait-seconds without --memory is a usage error, exit 2.
    EXPECT_EQ(Run({"--wait-seconds", "1"}).exitCode, 2);   // only with --memory
}

// The first run saves a program and leaves 42 in X; the non-program file must then fail with exit
// 1 before the key 5 counts, so the saved lastLine 6 and X of 42 survive.
TEST_F(MemoryOwner, AFileThatHoldsNoProgramFailsAndKeepsTheSavedOne) {
    ASSERT_EQ(Run({"--memory", "DEC", "g", "R/S", "g", "GTO", "A", "1", "2", "3", "+", "g", "GSB", "g", "R/S", "4", "2"})
                  .exitCode,
              0);
    // The explicit length keeps the embedded NUL bytes, which would otherwise end the string
    // early.
    const fs::path jpeg = dir.Write("photo.jpg", std::string("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00\x01 pixels", 20));
    const CliResult r = Run({"--memory", "-p", jpeg.string(), "5"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("No program line could be loaded from " + jpeg.string()), std::string::npos) << r.err;
    const CliResult after = Run({"--memory", "--json"});
    EXPECT_NE(after.out.find("\"lastLine\": 6"), std::string::npos) << after.out;
    EXPECT_NE(after.out.find("\"x\": \"42 d\""), std::string::npos) << after.out;
}

// Reuses the MemoryOwner fixture, run once per signal number.
class SignalCase : public MemoryOwner, public ::testing::WithParamInterface<int> {};

TEST_P(SignalCase, AStopSignalEndsTheRunAndSavesTheMemory) {
    const int signal = GetParam();
    const fs::path loop = dir.Write("loop.txt", kLoopListing);
    // GSB B starts the looping program; the 7 after it must never be pressed.
    CBackgroundProcess run(Call({"--memory", "--max-run-seconds", "0", "-p", loop.string(), "DEC", "GSB", "B", "7"}));
    ASSERT_TRUE(run.Started());
    // Signalling only once the run holds the lock makes sure the memory was loaded and the loop
    // has begun.
    ASSERT_TRUE(WaitUntilOwned());
    std::this_thread::sleep_for(std::chrono::milliseconds(300));   // the loop counts
    run.Signal(signal);
    const CliResult r = run.Wait(30);
    // The tool must end by that same signal rather than with an exit code, yet the checks below
    // show it saved first.
    EXPECT_EQ(run.EndSignal(), signal) << "exit " << r.exitCode << ": " << r.err;
    EXPECT_EQ(r.out, "");
    // The program, the count it reached and the modes were saved; the key
    // after the run was never pressed.
    const CliResult after = Run({"--memory", "--json"});
    EXPECT_NE(after.out.find("\"lastLine\": 4"), std::string::npos) << after.out;
    EXPECT_NE(after.out.find("\"mode\": 3"), std::string::npos) << after.out;
    // X is neither 0 nor 7: the loop counted, and the key after the run was never pressed.
    EXPECT_EQ(after.out.find("\"x\": \"0 d\""), std::string::npos) << after.out;
    EXPECT_EQ(after.out.find("\"x\": \"7 d\""), std::string::npos) << after.out;
    EXPECT_NE(after.out.find("\"running\": false"), std::string::npos) << after.out;
}

// The name generator gives the instances the readable names Int, Term and Hup.
INSTANTIATE_TEST_SUITE_P(IntTermHup, SignalCase, ::testing::Values(SIGINT, SIGTERM, SIGHUP),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(info.param == SIGINT ? "Int" : info.param == SIGTERM ? "Term" : "Hup");
                         });

TEST_F(MemoryOwner, AStopSignalEndsTheWaitForABusyMemoryAndChangesNothing) {
    ASSERT_EQ(Run({"--memory", "DEC", "5", "STO", "1"}).exitCode, 0);
    COwnerLock other(COwnerLock::LockPathFor(SettingsFile()));
    ASSERT_EQ(other.TryAcquire(), COwnerLock::Result::kAcquired);
    CBackgroundProcess waiting(Call({"--memory", "--wait-seconds", "60", "7", "STO", "1"}));
    ASSERT_TRUE(waiting.Started());
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_FALSE(waiting.Ended());
    const auto signalled = std::chrono::steady_clock::now();
    waiting.Signal(SIGTERM);
    const CliResult r = waiting.Wait(30);
    // The signal must cut the 60 s wait short; 5 s bounds how long the ending may take.
    EXPECT_LT(std::chrono::steady_clock::now() - signalled, std::chrono::seconds(5));
    EXPECT_EQ(waiting.EndSignal(), SIGTERM) << "exit " << r.exitCode << ": " << r.err;
    EXPECT_EQ(r.out, "");
    // Once the other lock is gone, register 1 still holds 5: the signalled run stored nothing.
    other.Release();
    EXPECT_EQ(Recall("1"), "5 d\n");
}

// With a reader-less stdout pipe, trace writes would raise SIGPIPE or fail with EPIPE; the tool
// must still exit normally (EndSignal 0), print no error and save register 1.
TEST_F(MemoryOwner, AClosedOutputEndsTheOutputQuietlyAndStillSaves) {
    CBackgroundProcess run(Call({"--memory", "--trace", "DEC", "1", "2", "3", "STO", "1"}), /*closedOutput=*/true);
    const CliResult r = run.Wait();
    EXPECT_EQ(run.EndSignal(), 0);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(Recall("1"), "123 d\n");
}

TEST_F(MemoryOwner, AMemoryThatCannotBeSavedSaysWhy) {
    CliCall call = Call({"--memory", "5"});
    // The keys still run and print "5 h"; only the save fails, giving exit 1 with the system's
    // error text in parentheses.
    call.env[0].second = "/proc/vexlo-no-such-folder";   // XDG_CONFIG_HOME nobody can create
    const CliResult r = RunTool(call);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "5 h\n");
    EXPECT_NE(r.err.find("the calculator's memory was not saved"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("(No such file or directory)"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace vexlo::testing
