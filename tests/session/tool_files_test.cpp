// The files of a vexlo-cli run, as both hosts bring them in: a program file
// that holds no program never costs the user theirs, and a state import that
// fails part-way leaves the display showing what the state now holds.
#include <filesystem>
#include <mutex>
#include <string>

#include <gtest/gtest.h>

#include "session/lifecycle.h"
#include "support/sample_listings.h"
#include "storage/program_file.h"
#include "storage/temp_folder.h"
#include "session/tool_files.h"
#include "support/calc_fixture.h"

namespace vexlo::testing {
namespace {

namespace fs = std::filesystem;

class ToolFilesTest : public CalcFixture {
protected:
    CTempFolder folder;

    // The user's program: LBL A, 1, 2, 3, +, RTN.
    void RecordProgram() {
        {
            std::lock_guard lock(s.m_lock);
            s.ClearProgram();
        }
        Press("g R/S g GTO A 1 2 3 + g GSB g R/S");
        ASSERT_EQ(s.m_program.m_lastLine, 6);
    }
};

TEST_F(ToolFilesTest, AFileThatHoldsNoProgramIsRefusedAndTheProgramStays) {
    RecordProgram();
    const std::pair<const char*, std::string> cases[] = {
        {"picture.jpg", std::string("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00\x01\x01 never a listing\n\x89\xAB", 33)},
        {"empty.txt", ""},
        {"prose.txt", "Shopping list\n- milk\n- 12 eggs\n"},
        {"from-one.txt", "001 - 43,22, A\n002 - 2\n"},     // lines are numbered from 000
        {"gap.txt", "000 -\n002 - 2\n"},
    };
    for (const auto& [name, text] : cases) {
        SCOPED_TRACE(name);
        WriteBytes(folder / name, text);
        const StorageResult r = LoadToolProgram(s, folder / name);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.message, "No program line could be loaded from " + (folder / name).string() + ".");
        EXPECT_EQ(s.m_program.m_lastLine, 6);
        EXPECT_EQ(ProgramLineText(s, 1), "001 - 43,22, A");
    }
    // A binary file that is not one says so, as ever.
    WriteBytes(folder / "picture.vxl", "\xFF\xD8\xFF\xE0 JFIF");
    EXPECT_EQ(LoadToolProgram(s, folder / "picture.vxl").message,
              "Not an Vexlo program file: " + (folder / "picture.vxl").string());
    EXPECT_EQ(s.m_program.m_lastLine, 6);
}

TEST_F(ToolFilesTest, AProgramOrAnEmptyProgramLoads) {
    RecordProgram();
    WriteBytes(folder / "double.txt", kDoubleListing);
    ASSERT_TRUE(LoadToolProgram(s, folder / "double.txt"));
    EXPECT_EQ(s.m_program.m_lastLine, 4);

    // A listing or a binary file of an empty program empties program memory.
    RecordProgram();
    WriteBytes(folder / "empty-program.txt", " Vexlo Program Listing: x\r\n\r\n 000 -          |\r\n");
    ASSERT_TRUE(LoadToolProgram(s, folder / "empty-program.txt"));
    EXPECT_EQ(s.m_program.m_lastLine, 0);
    RecordProgram();
    WriteBytes(folder / "empty.vxl", std::string("Vexlo\x01\x01\x00", 8));
    ASSERT_TRUE(LoadToolProgram(s, folder / "empty.vxl"));
    EXPECT_EQ(s.m_program.m_lastLine, 0);
}

TEST_F(ToolFilesTest, AnImportThatFailsAfterItsModesShowsTheNewMode) {
    Press("DEC 2 5 5 HEX");
    ASSERT_EQ(Display(), "      FF H");
    // Its modes say DEC, but it has no program: it fails after the modes.
    WriteBytes(folder / "broken.state", "[Vexlo Internal State]\r\nNumber Mode=3\r\nCharIDX=8\r\n");
    int windowEnd = 8;
    const StorageResult r = ImportState(s, folder / "broken.state", windowEnd);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(s.m_mode, kModeDec);
    EXPECT_EQ(Display(), "     255 D");
}

TEST_F(ToolFilesTest, ErrorLinesNameTheToolTheProblemAndItsDetail) {
    EXPECT_EQ(ToolErrorLine(StorageResult::Failure("x was not found.", "open")), "vexlo-cli: x was not found. (open)\n");
    EXPECT_EQ(ToolErrorLine(StorageResult::Failure("bad\x01", "")), "vexlo-cli: bad\\x01\n");
    EXPECT_EQ(MemoryNotSavedLine(StorageResult::Failure("Access to s was denied.", "write-protected", "Permission denied")),
              "vexlo-cli: the calculator's memory was not saved: Access to s was denied. (Permission denied)\n");
}

}  // namespace
}  // namespace vexlo::testing
