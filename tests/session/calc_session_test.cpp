// The calculator session without a window: one input queue, jobs that run
// together, keys typed meanwhile that wait their turn in order, and the
// observers told while a program runs at their own pace.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <set>
#include <string_view>
#include <thread>
#include <vector>

#include "display/schedule_thread.h"
#include "engine/key_tokens.h"
#include "engine/keys.h"
#include "session/calc_session.h"

namespace vexlo::testing {
namespace {

using Clock = std::chrono::steady_clock;
using Milliseconds = std::chrono::milliseconds;

std::vector<int> Keys(std::string_view tokens) {
    std::vector<int> keys;
    EXPECT_TRUE(ParseKeyTokens(tokens, keys, nullptr)) << tokens;
    return keys;
}

class SessionTest : public ::testing::Test {
protected:
    SessionTest() {
        m_timers.Start();
        SessionConfig config;
        config.timers = &m_timers;
        m_session = std::make_unique<CCalcSession>(config);
        Type("ON");
        EXPECT_TRUE(m_session->WaitIdle());
    }
    ~SessionTest() override { m_session->Close(); }

    // Keys as the keypad types them, each a job of its own.
    void Type(std::string_view tokens) {
        for (int key : Keys(tokens)) m_session->TypeKey(key);
    }
    uint64_t Register(int k) { return m_session->Read([k](const CalcState& s) { return s.ReadRegister(k); }); }
    uint64_t X() { return m_session->Read([](const CalcState& s) { return s.X(); }); }
    bool Running() { return m_session->Read([](const CalcState& s) { return s.m_program.m_running.load(); }); }

    CScheduleThread m_timers;
    std::unique_ptr<CCalcSession> m_session;
};

// vexlo-cli's request in the app: 3,000 increments as one job, while keys
// are typed on another thread. The job's keys run together; the typed keys
// wait behind it, none lost, in the order they were typed.
TEST_F(SessionTest, AJobsKeysRunTogetherAndTypedKeysWaitBehindItInOrder) {
    std::vector<int> jobKeys = Keys("DEC 0");
    for (int i = 0; i < 3000; ++i)
        for (int key : Keys("1 +")) jobKeys.push_back(key);
    for (int key : Keys("STO 1")) jobKeys.push_back(key);

    std::promise<void> begun;
    std::atomic<uint64_t> xAtTheEnd{0};
    std::atomic<bool> typedSeenInside{false};
    m_session->Post(
        [&](CCalcSession& turn) {
            begun.set_value();
            for (size_t i = 0; i < jobKeys.size(); ++i) {
                turn.PressAndWait(jobKeys[i], Milliseconds(0));
                // Give the typist every chance to get in between.
                if (i % 500 == 0) std::this_thread::sleep_for(Milliseconds(2));
                if (turn.Read([](const CalcState& s) { return s.ReadRegister(2) != 0; })) typedSeenInside = true;
            }
            xAtTheEnd = turn.Read([](const CalcState& s) { return s.X(); });
        },
        /*mayRunHere=*/false);

    // The user types while the job runs: R1 into R2, then 9 into R3.
    std::thread typist([&] {
        begun.get_future().wait();
        for (int key : Keys("RCL 1 STO 2 9 STO 3")) m_session->TypeKey(key);
    });
    typist.join();
    ASSERT_TRUE(m_session->WaitIdle(Milliseconds(30000)));

    EXPECT_EQ(xAtTheEnd.load(), 3000u);     // not one key of the job was lost or taken
    EXPECT_FALSE(typedSeenInside.load());  // nothing typed ran inside the job
    EXPECT_EQ(Register(1), 3000u);
    EXPECT_EQ(Register(2), 3000u);         // typed after the job, in order
    EXPECT_EQ(Register(3), 9u);
}

// Two requests from outside posted from two threads at once, each 20
// increments of its own register, and 20 typed increments of a third: all
// end at 20. (A job posted with plain Post may land between two typed keys
// and change the stack under them; requests from outside wait for the
// keyboard to rest.)
TEST_F(SessionTest, JobsFromSeveralThreadsAndTypedKeysNeverUndoEachOther) {
    auto loop = [](int reg) {
        std::vector<int> keys;
        for (int i = 0; i < 20; ++i)
            for (int key : Keys("RCL " + std::to_string(reg) + " 1 + STO " + std::to_string(reg))) keys.push_back(key);
        return keys;
    };
    Type("DEC");
    const std::vector<int> first = loop(1), second = loop(2), typed = loop(9);
    auto post = [this](const std::vector<int>& keys) {
        m_session->PostAfterTyping([keys](CCalcSession& turn) {
            for (int key : keys) turn.PressAndWait(key, Milliseconds(0));
        });
    };
    std::thread a([&] { post(first); });
    std::thread b([&] { post(second); });
    std::thread c([&] {
        for (int key : typed) m_session->TypeKey(key);
    });
    a.join();
    b.join();
    c.join();
    ASSERT_TRUE(m_session->WaitIdle(Milliseconds(30000)));
    EXPECT_EQ(Register(1), 20u);
    EXPECT_EQ(Register(2), 20u);
    EXPECT_EQ(Register(9), 20u);
}

// A request from outside does not begin in the middle of what the user
// types: keys typed before the keyboard rests go first, and those typed once
// it has begun wait behind it.
TEST_F(SessionTest, AJobFromOutsideWaitsForTheKeyboardToRest) {
    Type("DEC");
    const auto typedAt = Clock::now();
    Type("RCL 1");   // the user's instruction, not yet complete
    std::atomic<int64_t> begunAfterMs{-1};
    std::atomic<uint64_t> xSeen{0};
    m_session->PostAfterTyping([&](CCalcSession& turn) {
        begunAfterMs = std::chrono::duration_cast<Milliseconds>(Clock::now() - typedAt).count();
        for (int key : Keys("4 2 STO 2")) turn.PressAndWait(key, Milliseconds(0));
        xSeen = turn.Read([](const CalcState& s) { return s.X(); });
    });
    Type("1 +");     // still typing: these go ahead of the request
    Type("STO 1");
    ASSERT_TRUE(m_session->WaitIdle(Milliseconds(5000)));
    EXPECT_GE(begunAfterMs.load(), CCalcSession::kTypingPause.count() - 20);
    EXPECT_EQ(Register(1), 1u);   // RCL 1 1 + STO 1, whole
    EXPECT_EQ(Register(2), 42u);
    EXPECT_EQ(xSeen.load(), 42u);
}

// A request from outside whose wait for the keyboard to rest ends while a
// typed key holds the turn on the typist's thread still begins once the
// keyboard has rested: the worker, woken when the turn is given back,
// waits out the rest that is left instead of a wake-up that never comes.
TEST_F(SessionTest, ARequestWhoseWaitEndsWhileTheTurnIsTakenStillBegins) {
    Type("DEC 5");   // the keyboard is busy now
    std::atomic<bool> done{false};
    const auto posted = Clock::now();
    m_session->PostAfterTyping([&](CCalcSession& turn) {
        turn.PressAndWait(Keys("STO").front(), Milliseconds(0));
        turn.PressAndWait(Keys("3").front(), Milliseconds(0));
        done = true;
    });
    // Before the rest is over the user types again, and that key holds the
    // turn past the moment the request's wait ends.
    std::this_thread::sleep_for(CCalcSession::kTypingPause * 3 / 4);
    std::promise<void> holding;
    std::thread typist([&] {
        m_session->TypeKey(Keys("6").front());
        m_session->Post([&](CCalcSession&) {
            holding.set_value();
            std::this_thread::sleep_for(CCalcSession::kTypingPause / 2);
        });
    });
    holding.get_future().wait();
    typist.join();
    ASSERT_TRUE(m_session->WaitIdle(Milliseconds(5000)));
    EXPECT_TRUE(done.load());
    EXPECT_LT(Clock::now() - posted, Milliseconds(3000));
    EXPECT_EQ(Register(3), 56u);
}

// What the observers see while a program runs: the state changing, and
// at most about ten times a second.
class CRecordingObserver final : public ISessionObserver {
public:
    explicit CRecordingObserver(CCalcSession& session) : m_session(session) {}
    void StateChanged(const SessionChange& change) override {
        const uint64_t x = m_session.Read([](const CalcState& s) { return s.X(); });
        std::lock_guard lock(m_lock);
        if (change.running) {
            times.push_back(Clock::now());
            xs.insert(x);
        }
        if (change.selectLine >= 0) lines.insert(change.selectLine);
    }
    std::mutex m_lock;
    std::vector<Clock::time_point> times;   // while running
    std::set<uint64_t> xs;                  // X as seen while running
    std::set<int> lines;

private:
    CCalcSession& m_session;
};

TEST_F(SessionTest, ObserversFollowARunAtMostAboutTenTimesASecond) {
    // LBL A, 1, +, GTO A at the calculator's own speed: a line every 100 ms.
    Type("DEC g R/S g GTO A 1 + GTO A g R/S");
    CRecordingObserver observer(*m_session);
    m_session->AddObserver(&observer);
    Type("GSB A");
    std::this_thread::sleep_for(Milliseconds(2500));
    ASSERT_TRUE(Running());
    Type("R/S");
    const auto stopAsked = Clock::now();
    while (Running() && Clock::now() - stopAsked < Milliseconds(3000)) std::this_thread::sleep_for(Milliseconds(10));
    ASSERT_TRUE(m_session->WaitIdle());
    m_session->RemoveObserver(&observer);

    std::lock_guard lock(observer.m_lock);
    // Two seconds of counting (the run starts after half a second) showed
    // several values of X and several program lines.
    EXPECT_GE(observer.xs.size(), 3u);
    EXPECT_GE(observer.lines.size(), 2u);
    // Never more often than the pace allows (a little slack for timer
    // granularity), and never a storm: about ten a second at most.
    ASSERT_GE(observer.times.size(), 3u);
    EXPECT_LE(observer.times.size(), 30u);
    for (size_t i = 1; i < observer.times.size(); ++i)
        EXPECT_GE(observer.times[i] - observer.times[i - 1], Milliseconds(80)) << "notification " << i;
}

// A fast run changes X thousands of times a second; the observers still
// hear of it at their pace, not per line.
TEST_F(SessionTest, AFastRunIsToldAtThePaceNotPerLine) {
    Type("DEC g R/S g GTO A 1 + GTO A g R/S");
    m_session->SetRunSpeed(RunSpeed{true, true});
    CRecordingObserver observer(*m_session);
    m_session->AddObserver(&observer);
    Type("GSB A");
    std::this_thread::sleep_for(Milliseconds(1000));
    Type("R/S");
    const auto stopAsked = Clock::now();
    while (Running() && Clock::now() - stopAsked < Milliseconds(3000)) std::this_thread::sleep_for(Milliseconds(10));
    ASSERT_TRUE(m_session->WaitIdle());
    m_session->RemoveObserver(&observer);
    const uint64_t counted = X();
    std::lock_guard lock(observer.m_lock);
    EXPECT_GT(counted, 1000u);
    EXPECT_GE(observer.xs.size(), 3u);
    EXPECT_LE(observer.times.size(), 20u);
}

// A key pressed while a job's program runs stops the run at once, whoever
// started it; the key itself is not entered.
TEST_F(SessionTest, AKeyStopsARunEvenWhileAJobWaitsForIt) {
    Type("DEC g R/S g GTO A 1 + GTO A g R/S");
    m_session->SetRunSpeed(RunSpeed{true, true});
    std::atomic<bool> runEnded{false};
    std::atomic<bool> stoppedByLimit{true};
    m_session->Post(
        [&](CCalcSession& turn) {
            stoppedByLimit = !turn.PressAndWait(Keys("GSB")[0], Milliseconds(0)) ||
                             !turn.PressAndWait(Keys("A")[0], Milliseconds(0));
            runEnded = true;
        },
        false);
    const auto start = Clock::now();
    while (!Running() && Clock::now() - start < Milliseconds(5000)) std::this_thread::sleep_for(Milliseconds(5));
    ASSERT_TRUE(Running());
    EXPECT_TRUE(m_session->TypeKey(kKey9));   // only stops the run
    ASSERT_TRUE(m_session->WaitIdle());
    EXPECT_TRUE(runEnded.load());
    EXPECT_FALSE(stoppedByLimit.load());
    EXPECT_FALSE(Running());
    EXPECT_NE(X(), 9u);
}

// Without a worker (vexlo-cli), a job runs at once on the posting thread
// and the single step SST makes when it comes up is made inside the press.
TEST(SessionWithoutWorker, JobsRunOnThePostersThreadAndSingleStepsAreMade) {
    SessionConfig config;
    config.worker = false;
    config.blanking = false;
    CCalcSession session(config);
    const std::thread::id me = std::this_thread::get_id();
    std::thread::id ranOn;
    uint64_t x = 0;
    session.Post([&](CCalcSession& turn) {
        ranOn = std::this_thread::get_id();
        for (int key : Keys("ON DEC g R/S 4 2 g R/S GTO . 0 0 0 SST")) turn.PressAndWait(key, Milliseconds(0));
        x = turn.Read([](const CalcState& s) { return s.X(); });
    });
    EXPECT_EQ(ranOn, me);
    EXPECT_EQ(x, 4u);   // SST performed line 001, the 4
    session.Close();
}

}  // namespace
}  // namespace vexlo::testing
