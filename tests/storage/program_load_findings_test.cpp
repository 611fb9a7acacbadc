// Programs loaded from files whose lines after 000 hold no instruction: the
// empty row 0 (and the return marker, which names no instruction either).
// The binary reader and the state import stored them as program lines, and
// the rest of the calculator does not expect them:
//   - keying a line in front of a program whose last line is empty
//     overwrote the next line instead of inserting, losing an instruction
//     and, in the shared pool, the count of free program bytes;
//   - the memory image written at close cut the program at its first empty
//     line at the next start.
// Whatever the readers do with such a file (refuse it, or load it so that
// it keeps), no instruction may be lost afterwards. Found while writing the
// post-conditions of the binary program fuzz target.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/instruction_table.h"
#include "storage/ini_file.h"
#include "storage/program_file.h"
#include "storage/settings.h"
#include "storage/state_file.h"
#include "storage/temp_folder.h"
#include "support/calc_fixture.h"

namespace vexlo::testing {
namespace {

class ProgramLoadFindings : public CalcFixture {
protected:
    // The instructions of the program, in order, lines 001 to the last.
    std::vector<int> Instructions() const {
        std::vector<int> rows;
        for (int n = 1; n <= s.m_program.m_lastLine; ++n)
            if (s.m_program.m_code[n] != 0 && s.m_program.m_code[n] < kReturnMarkerRow)
                rows.push_back(s.m_program.m_code[n]);
        return rows;
    }

    // Key a "5" after line 000: it must come first, with every instruction
    // that was there after it.
    void KeyALineAtTheTop() {
        const std::vector<int> before = Instructions();
        Press("g R/S GTO . 0 0 0 5 g R/S");
        std::vector<int> after = Instructions();
        ASSERT_FALSE(after.empty());
        EXPECT_EQ(InstructionAt(after.front()).keys[0], KeyCode(kKey5));
        after.erase(after.begin());
        EXPECT_EQ(after, before) << "an instruction was lost when a line was keyed";
        if (s.m_memoryModel == kMemoryShared) {
            EXPECT_EQ(s.m_freeProgramBytes, (203 - s.m_program.m_lastLine) % 7);
        }
    }

    // The program as the next start brings it back from the memory image.
    void SurvivesTheMemoryImage() {
        const MemoryImage image = BuildMemoryImage(s);
        CalcState restored;
        ASSERT_TRUE(RestoreMemoryImage(restored, image, image.size()));
        std::vector<int> rows;
        for (int n = 1; n <= restored.m_program.m_lastLine; ++n) rows.push_back(restored.m_program.m_code[n]);
        EXPECT_EQ(rows, Instructions()) << "the next start loses part of the program";
    }

    CTempFolder folder;
};

// LBL A (row 2 is the key A; any instruction will do), then an empty line.
const std::string kProgramEndingEmpty = std::string("Vexlo\x01\x03", 7) + std::string("\x00\x02\x00", 3);
// An empty line between two instructions.
const std::string kProgramWithAGap = std::string("Vexlo\x01\x04", 7) + std::string("\x00\x02\x00\x03", 4);

TEST_F(ProgramLoadFindings, BinaryProgramEndingInAnEmptyLine) {
    for (int model : {kMemorySeparate, kMemoryShared}) {
        SCOPED_TRACE(model);
        s.m_memoryModel = model;
        s.RecomputeMemory();
        WriteBytes(folder / "p.vxl", kProgramEndingEmpty);
        (void)ReadProgramBinary(s, folder / "p.vxl");
        SurvivesTheMemoryImage();
        KeyALineAtTheTop();
        Press("g R/S f RDN g R/S");   // clear the program
    }
}

TEST_F(ProgramLoadFindings, BinaryProgramWithAnEmptyLineInside) {
    WriteBytes(folder / "p.vxl", kProgramWithAGap);
    (void)ReadProgramBinary(s, folder / "p.vxl");
    SurvivesTheMemoryImage();
    KeyALineAtTheTop();
}

TEST_F(ProgramLoadFindings, StateFileProgramEndingInAnEmptyLine) {
    uint8_t code[208] = {};
    code[0] = 3;      // three code bytes: line 000, LBL A, empty
    code[5] = 2;
    CIniFile file;
    file.Set(kProgramSection, "Code", EncodeProfileStruct(code, sizeof code));
    int windowEnd = 8;
    (void)ImportStateSections(s, file, windowEnd, "gap.state");
    SurvivesTheMemoryImage();
    KeyALineAtTheTop();
}

}  // namespace
}  // namespace vexlo::testing
