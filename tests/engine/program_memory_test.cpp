// Program memory: recording keys as lines, editing, moving the pointer,
// labels, the program line display and the shared memory accounting.
#include <string>
#include <vector>

#include "engine/instruction_table.h"
#include "support/calc_fixture.h"

namespace vexlo::testing {
namespace {

class ProgramMemory : public CalcFixture {
protected:
    // The rows of lines 001 to the last line.
    std::vector<int> Lines() const {
        std::vector<int> rows;
        for (int n = 1; n <= s.m_program.m_lastLine; ++n) rows.push_back(s.m_program.m_code[n]);
        return rows;
    }
    // Key the program in program mode and leave program mode again.
    void Record(const std::string& keys) { Press("g R/S " + keys + " g R/S"); }
    int Line() const { return s.m_program.m_line; }
    int LastLine() const { return s.m_program.m_lastLine; }
};

// ------------------------------------------------------------------ recorder

struct RecordCase {
    const char* keys;          // keyed in program mode
    std::vector<int> rows;     // the lines stored, in order
};

TEST_F(ProgramMemory, KeysBecomeInstructionRows) {
    const RecordCase cases[] = {
        {"1", {58}},
        {"1 2 +", {58, 59, 61}},
        {"STO . B", {194}},               // one three-key line
        {"STO +", {61}},                  // + ends the STO; the STO is dropped
        {"f g 4", {50}},                  // g ends f's match without starting one
        {"g GTO A", {123}},
        {"GSB SST", {24}},                // GSB I
        {"RCL R/S", {221}},               // RCL (i)
        {"f SST", {84}},                  // f I
        {"f ENTER 3", {92}},              // WINDOW 3
        {"f RCL .", {109}},               // FLOAT .
        {"g 4 3", {147}},                 // SF 3
        {"RCL . 0", {242}},
        {"g HEX GTO 1 g GSB", {139, 42, 122}},
        // WINDOW takes no ".": nothing may be stored, least of all FLOAT ".",
        // the row the table search would walk on to.
        {"f ENTER .", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        {
            std::lock_guard lk(s.m_lock);
            s.ClearProgram();
        }
        Record(c.keys);
        EXPECT_EQ(Lines(), c.rows);
        EXPECT_EQ(ErrorShown(), -1);
        EXPECT_EQ(s.m_program.m_matchRow, 0);
    }
}

TEST_F(ProgramMemory, RecordKeyReportsPartialAndCompleteMatches) {
    std::lock_guard lk(s.m_lock);
    EXPECT_EQ(s.RecordKey(44), 1);   // STO
    EXPECT_EQ(s.RecordKey(48), 1);   // .
    EXPECT_EQ(s.RecordKey(12), 2);   // B
    EXPECT_EQ(Lines(), std::vector<int>({194}));
    EXPECT_EQ(s.RecordKey(44), 1);
    EXPECT_EQ(s.RecordKey(40), 0);   // STO + is no instruction: the match ends
    EXPECT_EQ(s.m_program.m_matchRow, 0);
    EXPECT_EQ(s.m_program.m_matchKeys, 0);
    EXPECT_EQ(s.RecordKey(40), 2);   // offered again, + stands alone
    EXPECT_EQ(s.RecordKey(32), 0);   // SST has no row
    EXPECT_EQ(s.RecordKey(46), 0);   // no key has code 46
    EXPECT_EQ(Lines(), std::vector<int>({194, 61}));
}

TEST_F(ProgramMemory, FirstLineShowsInTheDisplay) {
    Press("g R/S");
    EXPECT_EQ(Display(), "000-      ");
    EXPECT_TRUE(Annunciator(kAnnPrgm));
    Press("1");
    EXPECT_EQ(Lines(), std::vector<int>({58}));
    EXPECT_EQ(Line(), 1);
    EXPECT_EQ(Display(), "001-     1");
    Press("g GTO A");
    EXPECT_EQ(Display(), "002-43,22, A");
    Press("g R/S");
    EXPECT_FALSE(Annunciator(kAnnPrgm));
    EXPECT_EQ(Display(), "       0 H");   // the recorded 1 never reached X
}

TEST_F(ProgramMemory, KeyInsertsAfterTheCurrentLine) {
    Record("1 2 3 4 5");
    Press("g R/S GTO . 0 0 2 +");
    EXPECT_EQ(Lines(), std::vector<int>({58, 59, 61, 60, 50, 51}));
    EXPECT_EQ(Line(), 3);
    EXPECT_EQ(LastLine(), 6);
}

TEST_F(ProgramMemory, NumberEntryGoesOnAcrossProgramMode) {
    Press("1 2 g R/S 3 g R/S 4");
    EXPECT_EQ(X(), 0x124u);
    EXPECT_EQ(Lines(), std::vector<int>({60}));
}

TEST_F(ProgramMemory, FullMemoryRefusesTheLineWithError4) {
    Press("g R/S");
    for (int n = 0; n < kMaxLastLine; ++n) Press("1");
    ASSERT_EQ(LastLine(), 203);
    ASSERT_EQ(ErrorShown(), -1);
    Press("2");
    EXPECT_EQ(ErrorShown(), 4);
    EXPECT_EQ(LastLine(), 203);
    EXPECT_EQ(Line(), 203);
    EXPECT_EQ(s.m_program.m_code[203], 58);
    // A shifted instruction is refused the same way.
    Press("BSP g R/S g R/S f 1");
    EXPECT_EQ(ErrorShown(), 4);
    EXPECT_EQ(LastLine(), 203);
    Press("BSP");
    EXPECT_EQ(ErrorShown(), -1);
    EXPECT_EQ(LastLine(), 203);      // the key only removed the error
}

TEST_F(ProgramMemory, InsertLineKeepsTheLastLineAtMost203) {
    std::lock_guard lk(s.m_lock);
    for (int n = 1; n <= kMaxLastLine; ++n) ASSERT_TRUE(s.InsertLine(n, 58));
    EXPECT_FALSE(s.InsertLine(5, 61));
    EXPECT_FALSE(s.InsertLine(204, 61));
    EXPECT_EQ(LastLine(), 203);
    EXPECT_EQ(s.m_program.m_code[5], 58);
}

// ------------------------------------------------------------------ deleting

TEST_F(ProgramMemory, BackspaceDeletesTheLineShown) {
    Record("1 2 3");
    Press("g R/S GTO . 0 0 2 BSP");
    EXPECT_EQ(Lines(), std::vector<int>({58, 60}));
    EXPECT_EQ(Line(), 1);
    EXPECT_EQ(Display(), "001-     1");
    Press("BSP");
    EXPECT_EQ(Lines(), std::vector<int>({60}));
    EXPECT_EQ(Line(), 0);
    Press("BSP");                        // line 000: nothing happens
    EXPECT_EQ(Lines(), std::vector<int>({60}));
    EXPECT_EQ(Line(), 0);
    Press("SST BSP");                    // line 001 of a one-line program
    EXPECT_TRUE(Lines().empty());
    EXPECT_EQ(LastLine(), 0);
    EXPECT_EQ(s.m_program.m_code[1], 0);
    EXPECT_EQ(Line(), 0);
}

TEST_F(ProgramMemory, DeleteLineIgnoresLinesOutsideTheProgram) {
    Record("1 2");
    std::lock_guard lk(s.m_lock);
    s.DeleteLine(0);
    s.DeleteLine(3);
    EXPECT_EQ(Lines(), std::vector<int>({58, 59}));
    s.DeleteLine(2);
    EXPECT_EQ(Lines(), std::vector<int>({58}));
}

TEST_F(ProgramMemory, ClearProgramKeyErasesOnlyInProgramMode) {
    Record("1 2 3");
    Press("f RDN");                      // outside program mode: pointer to 000
    EXPECT_EQ(Line(), 0);
    EXPECT_EQ(LastLine(), 3);
    {
        std::lock_guard lk(s.m_lock);
        s.m_program.m_returnDepth = 2;
        s.m_program.m_returnLines[1] = 2;
    }
    Press("g R/S f RDN");
    EXPECT_EQ(LastLine(), 0);
    EXPECT_EQ(Line(), 0);
    EXPECT_TRUE(Lines().empty());
    EXPECT_EQ(s.m_program.m_code[2], 0);
    EXPECT_EQ(s.m_program.m_returnDepth, 0);
    EXPECT_EQ(s.m_program.m_returnLines[1], 0);
    EXPECT_EQ(Display(), "000-      ");
}

// ------------------------------------------------------------- the pointer

TEST_F(ProgramMemory, StepsWrapAroundBothEnds) {
    Record("1 2 3");
    Press("g R/S");
    EXPECT_EQ(Line(), 3);
    Press("SST");                        // past the last line: 000
    EXPECT_EQ(Line(), 0);
    EXPECT_EQ(Display(), "000-      ");
    Press("SST");
    EXPECT_EQ(Line(), 1);
    Press("g SST g SST");                // back step at 000: the last line
    EXPECT_EQ(Line(), 3);
    EXPECT_EQ(Display(), "003-     3");
    EXPECT_TRUE(Lines() == std::vector<int>({58, 59, 60}));   // nothing executed or stored
}

TEST_F(ProgramMemory, HeldStepKeysRepeat) {
    Record("1 2 3 4 5");
    Press("g R/S GTO . 0 0 1");
    host.HoldKey(kKeySst);
    Press("SST");
    EXPECT_EQ(Line(), 2);
    EXPECT_EQ(host.manualTimers.PeriodOf(kTimerStepRepeat), 1000);
    ASSERT_TRUE(host.manualTimers.Fire(kTimerStepRepeat));   // still held: one more step
    EXPECT_EQ(host.manualTimers.PeriodOf(kTimerStepRepeat), 600);
    EXPECT_EQ(host.RunPostedCommands(), 1);
    EXPECT_EQ(Line(), 3);
    EXPECT_EQ(Display(), "003-     3");
    host.ReleaseKey(kKeySst);
    ASSERT_TRUE(host.manualTimers.Fire(kTimerStepRepeat));   // released: nothing more
    EXPECT_EQ(host.RunPostedCommands(), 0);
    EXPECT_FALSE(host.manualTimers.IsPending(kTimerStepRepeat));
    EXPECT_EQ(Line(), 3);

    host.HoldKey(kKeySst);
    Press("g SST");
    EXPECT_EQ(Line(), 2);
    EXPECT_EQ(host.manualTimers.PeriodOf(kTimerBackStepRepeat), 1000);
    ASSERT_TRUE(host.manualTimers.Fire(kTimerBackStepRepeat));
    ASSERT_TRUE(host.manualTimers.Fire(kTimerBackStepRepeat));
    EXPECT_EQ(host.RunPostedCommands(), 2);
    EXPECT_EQ(Line(), 0);
    host.ReleaseKey(kKeySst);
}

TEST_F(ProgramMemory, GotoLineRefusesLinesBeyondTheProgram) {
    Record("1 2");
    Press("g R/S GTO . 0 0 3");
    EXPECT_EQ(ErrorShown(), 4);
    EXPECT_EQ(Line(), 2);
    std::lock_guard lk(s.m_lock);
    EXPECT_FALSE(s.GotoLine(-1));
    EXPECT_TRUE(s.GotoLine(1));
    EXPECT_EQ(Line(), 1);
}

// ------------------------------------------------------------------- labels

TEST_F(ProgramMemory, LabelSearchStartsAtThePointerAndWraps) {
    // 001 LBL A, 002 1, 003 LBL A, 004 2, 005 LBL B
    Record("g GTO A 1 g GTO A 2 g GTO B");
    struct Case {
        int from;
        int label;
        bool stepping;
        int expected;   // -1: not found
    };
    const Case cases[] = {
        {0, kKeyA, false, 1},
        {1, kKeyA, false, 1},   // the pointer's own line counts
        {2, kKeyA, false, 3},
        {4, kKeyA, false, 1},   // wraps round to line 001
        {0, kKeyB, false, 5},
        {2, kKeyA, true, 2},    // single stepping stops one line short
        {0, kKeyA, true, 0},
        {0, kKeyC, false, -1},
        {0, 16, false, -1},     // no label key
    };
    std::lock_guard lk(s.m_lock);
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "from " << c.from << " label " << c.label);
        s.m_program.m_line = c.from;
        s.m_program.m_stepping = c.stepping;
        EXPECT_EQ(s.FindLabel(c.label), c.expected >= 0);
        EXPECT_EQ(Line(), c.expected >= 0 ? c.expected : c.from);
        s.m_program.m_stepping = false;
    }
}

TEST_F(ProgramMemory, GotoLabelFromTheKeyboard) {
    Record("1 g GTO 3 2");
    Press("GTO 3");
    EXPECT_EQ(Line(), 2);
    EXPECT_EQ(ErrorShown(), -1);
    Press("GTO 4");
    EXPECT_EQ(ErrorShown(), 4);
    EXPECT_EQ(Line(), 2);
}

// ------------------------------------------------------- program line display

TEST_F(ProgramMemory, LineZeroShowsPendingReturns) {
    Record("1");
    Press("g R/S GTO . 0 0 0");
    EXPECT_EQ(Display(), "000-      ");
    Press("g R/S");
    {
        std::lock_guard lk(s.m_lock);
        s.m_program.m_returnDepth = 1;
        s.m_program.m_returnLines[1] = 1;
    }
    Press("g R/S");
    EXPECT_EQ(Display(), "000-     F");
    Press("SST");
    EXPECT_EQ(Display(), "001-     1");
}

// ------------------------------------------------------------ memory figures

TEST_F(ProgramMemory, SeparateMemoryCountsFreeBytesInBlocksOfSeven) {
    EXPECT_EQ(s.m_freeProgramBytes, 0);
    Record("1");
    EXPECT_EQ(s.m_freeProgramBytes, 6);
    Record("1 1 1 1 1 1");
    EXPECT_EQ(s.m_freeProgramBytes, 0);
    Record("1");
    EXPECT_EQ(s.m_freeProgramBytes, 6);
    EXPECT_EQ(s.m_registerCount, 406);
    Press("g R/S BSP g R/S");
    EXPECT_EQ(s.m_freeProgramBytes, 0);
}

TEST_F(ProgramMemory, SharedMemoryGivesRegistersWhatTheProgramLeaves) {
    {
        std::lock_guard lk(s.m_lock);
        s.m_memoryModel = kMemoryShared;
        s.RecomputeMemory();
    }
    ASSERT_EQ(s.m_registerCount, 101);
    s.m_registers[97].m_value = 0x55;
    s.m_registers[93].m_value = 0x66;
    Record("1");
    EXPECT_EQ(s.m_registerCount, 98);
    EXPECT_EQ(s.m_freeProgramBytes, 6);
    EXPECT_EQ(s.m_registers[97].m_value, 0x55u);
    Record("1 1 1 1 1 1");
    EXPECT_EQ(s.m_registerCount, 98);
    EXPECT_EQ(s.m_freeProgramBytes, 0);
    Record("1");                           // the eighth line takes a new block
    EXPECT_EQ(s.m_registerCount, 94);
    EXPECT_EQ(s.m_freeProgramBytes, 6);
    EXPECT_EQ(s.m_registers[97].m_value, 0u);   // registers beyond the count are gone
    EXPECT_EQ(s.m_registers[93].m_value, 0x66u);
    Press("f 0");
    EXPECT_EQ(Display(), "P-6  r-094");
    Press("g R/S BSP g R/S");              // giving the block back
    EXPECT_EQ(s.m_registerCount, 98);
    EXPECT_EQ(s.m_freeProgramBytes, 0);
}

}  // namespace
}  // namespace vexlo::testing
