// The guard of the decoded run: every program run twice from the same
// state, once with its lines performed from their decoded form and once key
// by key, must leave the same calculator behind: every field of the state,
// the display text with its saved texts, window and annunciators, the views
// asked for and the lines the run performed.
//
// The programs are a table of real ones and seeded random ones. Timed
// displays in a run end as soon as the runner waits for them (a timer
// thread of the test's own fires them), PSE is cut to nothing unless a case
// keeps it, and a run is ended after a fixed number of lines.
#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "display/lcd_model.h"
#include "engine/calc_state.h"
#include "engine/key_tokens.h"
#include "support/test_host.h"

namespace vexlo::testing {
namespace {

constexpr int kRunTimeoutMs = 60000;

// The end of a timed display fires at once, on a thread of its own (the
// runner is waiting for it); the blank, the blink and the held-key timers
// never fire: nothing here holds a key, and what they show is not compared.
class CPromptTimers final : public ITimerService {
public:
    CPromptTimers() : m_worker([this] { Work(); }) {}
    ~CPromptTimers() override {
        {
            std::lock_guard lk(m_lock);
            m_quit = true;
        }
        m_changed.notify_all();
        m_worker.join();
    }

    bool AddTimer(int id, IScheduleClient* client, int, int* outId) override {
        if (outId) *outId = id;
        if (id != kTimerTimedDisplay) return true;
        {
            std::lock_guard lk(m_lock);
            m_due.push_back(client);
        }
        m_changed.notify_all();
        return true;
    }

    // Waits until every timed display armed so far has ended.
    void Drain() {
        std::unique_lock lk(m_lock);
        m_changed.wait(lk, [this] { return m_due.empty() && !m_firing; });
    }

private:
    void Work() {
        std::unique_lock lk(m_lock);
        for (;;) {
            m_changed.wait(lk, [this] { return m_quit || !m_due.empty(); });
            if (m_due.empty()) return;
            IScheduleClient* client = m_due.front();
            m_due.pop_front();
            m_firing = true;
            lk.unlock();
            client->OnScheduleTimer(kTimerTimedDisplay, kTimerTimedDisplay);
            lk.lock();
            m_firing = false;
            m_changed.notify_all();
        }
    }

    std::mutex m_lock;
    std::condition_variable m_changed;
    std::deque<IScheduleClient*> m_due;
    bool m_firing = false;
    bool m_quit = false;
    std::thread m_worker;
};

// A calculator on the test host, with the prompt timers, running fast
// without the pause every 51 lines, its runs capped and traced.
class CRunHost {
public:
    explicit CRunHost(bool keyReplay) {
        host.onRunLine = [this](int line, int row) {
            ++linesRun;
            lineTrace = (lineTrace * 31 + static_cast<uint64_t>(line)) * 251 + static_cast<uint64_t>(row);
            if (!keepPause) state.m_program.m_pauseMs = 0;
            return linesRun % lineCap != 0;
        };
        std::lock_guard lk(state.m_lock);
        state.m_program.m_keyReplay = keyReplay;
        state.m_runSpeed = RunSpeed{true, false};
        state.PressOn();
    }
    ~CRunHost() {
        state.Shutdown();
        timers.Drain();   // no timed display may end after the host is gone
    }

    void Press(const std::string& keys) {
        std::vector<int> parsed;
        ASSERT_TRUE(ParseKeyTokens(keys, parsed, nullptr)) << keys;
        for (int key : parsed) {
            {
                std::lock_guard lk(state.m_lock);
                state.PerformKey(key);
            }
            ASSERT_TRUE(state.WaitForRunEnd(kRunTimeoutMs)) << "a run did not end";
            timers.Drain();
        }
    }

    CPromptTimers timers;
    CTestHost host{&timers};
    CalcState& state = host.state;
    CLcdModel& lcd = host.lcd;

    int lineCap = 400;          // lines per run before the run is ended
    bool keepPause = false;     // let PSE pause for its 1.2 s
    int linesRun = 0;           // under the state's lock
    uint64_t lineTrace = 0;     // the lines performed, in order
};

// Everything the calculator holds, as text, so that a difference reads as a
// line of the comparison.
std::string Describe(CRunHost& h) {
    std::lock_guard lk(h.state.m_lock);
    const CalcState& s = h.state;
    const CProgEntry& p = s.m_program;
    std::ostringstream o;
    o << std::hex;
    o << "options " << s.m_alwaysOn << s.m_customFloatDisplay << s.m_runSpeed.fast << s.m_runSpeed.throttle << "\n";
    o << "memory " << s.m_registerCount << " " << s.m_freeProgramBytes << " " << s.m_memoryModel << "\n";
    o << "modes mode=" << s.m_mode << " saved=" << s.m_savedMode << " complement=" << s.m_complement
      << " wordSize=" << s.m_wordSize << " mask=" << s.m_wordMask << " flags=" << s.m_flags
      << " floatDigits=" << s.m_floatDigits << " sci=" << s.m_floatSci << " floatActive=" << s.m_floatActive
      << " point=" << s.m_pointChar << s.m_separatorChar << s.m_standardSeparators << "\n";
    o << "keys on=" << s.m_on << " error=" << s.m_error << " pending=" << s.m_pending << "/" << s.m_pendingDot
      << " f=" << s.m_fShift << " g=" << s.m_gShift << " lineEntry=" << s.m_lineEntry << "/"
      << s.m_lineEntryValue << "/" << s.m_lineEntryDigits << " programMode=" << s.m_programMode
      << " showLine=" << s.m_showLine << " held=" << s.m_heldKey << " latch=" << s.m_onComboLatch
      << " guard=" << s.m_runStopGuard.load() << "\n";
    o << "entry done=" << s.m_entryDone << " lift=" << s.m_stackLift << " text='" << s.m_entry.m_text << "' "
      << s.m_entry.m_negative << s.m_entry.m_unused << s.m_entry.m_exponent << s.m_entry.m_exponentNegative << "\n";
    o << "stack";
    for (const CRegister& r : s.m_stack) o << " " << r.m_value;
    o << " lastX " << s.m_lastX.m_value << " I " << s.m_index.m_value << "/" << s.m_index.m_extension << "/"
      << s.m_index.m_extensionHigh << "\n";
    for (int k = 0; k < kRegisterPoolSize; ++k)
        if (s.m_registers[static_cast<size_t>(k)].m_value != 0)
            o << "R" << std::dec << k << std::hex << "=" << s.m_registers[static_cast<size_t>(k)].m_value << "\n";
    uint64_t repack = 0;
    for (uint8_t b : s.m_repackBuffer) repack = repack * 131 + b;
    o << "repack buffer " << repack << "\n";
    o << "program line=" << std::dec << p.m_line << " last=" << p.m_lastLine << " doNext=" << p.m_doNext
      << " active=" << p.m_active << " running=" << p.m_running.load() << " stop=" << p.m_stopRequest.load()
      << " stepping=" << p.m_stepping.load() << " event=" << p.m_eventExists << "/" << p.m_eventSignalled
      << " shutdown=" << p.m_shutdown.load() << " match=" << p.m_matchKeys << "/" << p.m_matchRow
      << " pause=" << p.m_pauseMs << " wait=" << p.m_waitDisplay << " depth=" << p.m_returnDepth << " returns";
    for (uint8_t r : p.m_returnLines) o << " " << int(r);
    o << "\n";
    o << "code";
    for (int n = 0; n <= p.m_lastLine && n < kProgramLines; ++n) o << " " << int(p.m_code[static_cast<size_t>(n)]);
    o << "\n";
    const CDisplayText d = h.lcd.Copy();
    o << "display '" << d.text << "' saved '" << d.savedText << "' program '" << d.programText
      << "' window=" << d.windowEnd << " running=" << d.running << " visible=" << d.visible << " annunciators";
    for (bool a : d.annunciators) o << a;
    o << "\n";
    o << "views " << s.m_viewChange.views << " register=" << s.m_viewChange.selectRegister
      << " line=" << s.m_viewChange.selectLine << " interrupt=" << h.host.interruptArmed << "\n";
    o << "lines run " << h.linesRun << " trace " << std::hex << h.lineTrace << "\n";
    return o.str();
}

// One program on both paths: setup keys, program rows from line 001 on,
// then the keys that run it.
struct Program {
    std::string setup;
    std::vector<int> rows;
    std::string start;
    int lineCap = 400;
    bool keepPause = false;
};

void Load(CRunHost& h, const Program& program) {
    h.lineCap = program.lineCap;
    h.keepPause = program.keepPause;
    h.Press(program.setup);
    std::lock_guard lk(h.state.m_lock);
    h.state.ClearProgram();
    int line = 0;
    for (int row : program.rows) h.state.InsertLine(++line, row);
}

// Runs the program on both paths and returns the decoded run's description;
// the test fails where the two differ.
std::string RunBothWays(const Program& program, const std::string& name) {
    CRunHost decoded(false);
    CRunHost keyed(true);
    Load(decoded, program);
    Load(keyed, program);
    EXPECT_EQ(Describe(decoded), Describe(keyed)) << name << ": the two calculators differ before the run";
    decoded.Press(program.start);
    keyed.Press(program.start);
    const std::string a = Describe(decoded);
    EXPECT_EQ(a, Describe(keyed)) << name;
    return a;
}

// The row of an instruction given by its keys.
int Row(const std::string& keys) {
    std::vector<int> parsed;
    EXPECT_TRUE(ParseKeyTokens(keys, parsed, nullptr)) << keys;
    int codes[3] = {};
    for (size_t i = 0; i < parsed.size() && i < 3; ++i) codes[i] = KeyCode(parsed[i]);
    const int row = FindRowByKeys(static_cast<int>(parsed.size()), codes);
    EXPECT_NE(row, 0) << keys << " is no instruction";
    return row;
}

std::vector<int> Rows(const std::vector<std::string>& lines) {
    std::vector<int> rows;
    for (const std::string& line : lines) rows.push_back(Row(line));
    return rows;
}

// ---------------------------------------------------------- real programs

struct RealCase {
    const char* name;
    Program program;
};

std::vector<RealCase> RealPrograms() {
    return {
        {"Countdown",
         {"DEC 5 0 0 STO SST", Rows({"g GTO A", "g HEX", "GTO A", "g GSB"}), "GSB A"}},
        {"SumOneToN",
         {"DEC 1 0 0",
          Rows({"g GTO A", "STO SST", "0", "g GTO 1", "RCL SST", "+", "g HEX", "GTO 1", "STO 0", "g GSB"}),
          "GSB A", 1000}},
        {"NestedCallsAndReturns",
         {"", Rows({"g GTO A", "GSB B", "1", "+", "g GSB", "g GTO B", "GSB C", "2", "*", "g GSB", "g GTO C", "3",
                    "ENTER", "g GSB"}),
          "GSB A"}},
        {"FifthLevelFails",
         {"", Rows({"g GTO A", "GSB A"}), "GSB A"}},
        {"MissingLabel", {"", Rows({"g GTO A", "1", "GTO 9"}), "GSB A"}},
        // A number keyed before a GTO or GSB ends there; the next digit starts another.
        {"NumbersAcrossJumps",
         {"DEC", Rows({"g GTO A", "1", "2", "GTO B", "g GTO B", "3", "GSB C", "4", "g GSB", "g GTO C", "5", "g GSB"}),
          "GSB A"}},
        {"IndirectStoresAndTests",
         {"DEC 2 0 STO SST",
          Rows({"g GTO A", "RCL SST", "STO R/S", "g X<>Y", "g 1", "g DEC", "1", "g +", "g GSB", "g HEX", "GTO A",
                "g GSB"}),
          "GSB A"}},
        {"FloatArithmetic",
         {"f RCL 4 1 . 5 ENTER 3",
          Rows({"g GTO A", "*", "2", "/", "g OCT", "1", "+", "g BIN", "g 8", "CHS", "g 3", "GTO A", "g GSB"}),
          "GSB A", 300}},
        {"FloatDigitsAndExponent",
         {"f RCL 2", Rows({"g GTO A", "1", ".", "2", "5", "f CHS", "3", "ENTER", "+", "g GSB"}), "GSB A"}},
        {"FloatIndexLoop",
         {"f RCL 3 5 STO SST",
          Rows({"g GTO A", "RCL SST", "g 8", "STO R/S", "g HEX", "GTO A", "RCL 2", "g GSB"}), "GSB A"}},
        {"TimedDisplaysInARun",
         {"DEC 7", Rows({"g GTO A", "f HEX", "f DEC", "f OCT", "1", "+", "f BIN", "g GSB"}), "GSB A"}},
        {"ShowInFloatDoesNothing", {"f RCL 4 2", Rows({"g GTO A", "f HEX", "3", "+", "g GSB"}), "GSB A"}},
        {"FlagsWindowAndScroll",
         {"BIN 1 0 1 1 0 1 1 1 0 0 1",
          Rows({"g GTO A", "g 4 3", "f ENTER 1", "g STO", "g RCL", "g 6 3", "g 5 3", "g 6 3", "f 6", "f 4",
                "g GSB"}),
          "GSB A"}},
        {"WordSizeAndComplement",
         {"DEC", Rows({"g GTO A", "8", "f STO", "1", "2", "7", "ENTER", "1", "+", "f 1", "CHS", "f 3", "g 7",
                       "g GSB"}),
          "GSB A"}},
        {"RunStopInTheProgram", {"", Rows({"1", "R/S", "2"}), "R/S"}},
        {"RunStopAndContinue", {"", Rows({"1", "R/S", "2", "+"}), "R/S R/S"}},
        {"GotoIndirect",
         {"HEX B STO SST", Rows({"g GTO A", "GTO SST", "9", "g GTO B", "7", "GSB SST", "g GSB"}), "GSB A"}},
        {"ErrorInTheMiddle", {"", Rows({"g GTO A", "5", "0", "/", "7"}), "GSB A"}},
        {"EndlessLoopEndedByTheHost", {"", Rows({"g GTO A", "1", "+", "GTO A"}), "GSB A", 1000}},
        {"DottedRegisters", {"7", Rows({"g GTO A", "STO . 9", "RCL . F", "RCL . 9", "+", "g GSB"}), "GSB A"}},
        {"PauseKeepsItsEffect", {"", Rows({"g GTO A", "1", "g X<>Y", "2", "g GSB"}), "GSB A", 400, true}},
        {"IndirectExchanges",
         {"DEC 3 0 STO SST", Rows({"g GTO A", "RCL SST", "STO R/S", "f GSB", "f GTO", "g HEX", "GTO A", "g GSB"}),
          "GSB A"}},
        {"ClearRegistersInARun", {"5 STO 4", Rows({"g GTO A", "RCL 4", "f X<>Y", "RCL 4", "g GSB"}), "GSB A"}},
        // X shown by DSZ, ISZ and the tests is handed to the display before
        // the window moves, so it is built in the window it was shown in.
        {"WindowMovesAfterCountsAndTests",
         {"DEC 3 2 f STO HEX 1 2 3 4 5 6 7 8 9 STO SST",
          Rows({"g GTO A", "g HEX", "g STO", "g DEC", "g RCL", "g 0", "g STO", "g -", "g STO", "g +", "g DEC",
                "g GSB"}),
          "GSB A"}},
        {"CountsAndTestsInSignedDecimal",
         {"DEC 3 STO SST 2 CHS ENTER 5",
          Rows({"g GTO A", "g 2", "g 3", "g HEX", "g X<>Y", "g CHS", "g .", "g 1", "g +", "GTO A", "g GSB"}),
          "GSB A"}},
        {"ProgramRunsOffItsEnd", {"DEC 2 STO SST", Rows({"g HEX", "g DEC", "g HEX", "g 0"}), "R/S"}},
    };
}

class RealProgram : public ::testing::TestWithParam<size_t> {};

TEST_P(RealProgram, RunsAlikeDecodedAndKeyed) {
    const RealCase c = RealPrograms()[GetParam()];
    const std::string after = RunBothWays(c.program, c.name);
    EXPECT_NE(after.find("lines run"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(DecodedRun, RealProgram, ::testing::Range<size_t>(0, RealPrograms().size()),
                         [](const auto& info) { return std::string(RealPrograms()[info.param].name); });

// The table's programs do what they are meant to: the comparison is between
// runs that do real work.
TEST(DecodedRun, TheTableProgramsComputeTheirResults) {
    CRunHost h(false);
    Load(h, RealPrograms()[1].program);   // 1 + 2 + ... + 100
    h.Press("GSB A");
    std::lock_guard lk(h.state.m_lock);
    EXPECT_EQ(h.state.X(), 5050u);
    EXPECT_EQ(h.state.m_registers[0].m_value, 5050u);
    EXPECT_EQ(h.state.m_error, 0);
}

// -------------------------------------------------------- random programs

// Rows a random program draws most: loops, calls, tests, numbers keyed
// across them, arithmetic.
const std::vector<std::string> kCommonLines = {
    "g HEX", "g DEC", "GTO A", "GTO B", "GTO 1", "GSB B", "GSB 1", "g GSB", "g 0", "g 1", "g 2", "g 3",
    "g -", "g +", "g CHS", "g .", "0", "1", "2", "7", "9", "A", "F", ".", "+", "-", "*", "/", "ENTER", "CHS",
    "STO R/S", "RCL R/S", "STO SST", "RCL SST", "STO 3", "RCL 3", "X<>Y", "RDN", "g RDN", "g ENTER",
    "g BSP", "f GSB", "f GTO", "g 8", "f CHS", "g X<>Y"};

Program RandomProgram(std::mt19937& random) {
    static const std::vector<std::string> kSetups = {
        "",        "DEC 2 5 STO SST",          "DEC f 1 9 9 STO SST",     "OCT 7 7 STO SST 3",
        "BIN 1 1", "f RCL 2 1 2 . 5 STO SST", "f RCL . 4 STO SST 2",     "DEC 8 f STO 1 0 0 STO SST",
        "f 3 DEC 3 0 STO SST 9", "f RCL 9 3 CHS STO SST 1 . 5"};
    Program p;
    p.setup = kSetups[random() % kSetups.size()];
    const int length = 8 + static_cast<int>(random() % 40);
    for (int i = 0; i < length; ++i) {
        if (random() % 5 < 3)
            p.rows.push_back(Row(kCommonLines[random() % kCommonLines.size()]));
        else
            p.rows.push_back(1 + static_cast<int>(random() % kLastInstructionRow));
    }
    // The labels the jumps name, somewhere in the program; A on line 001.
    p.rows[0] = Row("g GTO A");
    p.rows[1 + random() % (p.rows.size() - 1)] = Row("g GTO B");
    p.rows[1 + random() % (p.rows.size() - 1)] = Row("g GTO 1");
    p.start = random() % 4 == 0 ? "R/S" : "GSB A";
    p.lineCap = 300;
    return p;
}

TEST(DecodedRun, RandomProgramsRunAlikeDecodedAndKeyed) {
    std::mt19937 random(20251214u);
    constexpr int kPrograms = 400;
    for (int n = 0; n < kPrograms; ++n) {
        const Program p = RandomProgram(random);
        std::string listing;
        for (int row : p.rows) listing += std::to_string(row) + " ";
        RunBothWays(p, "random program " + std::to_string(n) + " (setup '" + p.setup + "', rows " + listing +
                           ", start '" + p.start + "')");
        if (HasFailure()) break;
    }
}

}  // namespace
}  // namespace vexlo::testing
