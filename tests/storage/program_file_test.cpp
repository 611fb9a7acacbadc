// Program files: the binary form, the listing text and the listing reader.
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/calc_state.h"
#include "engine/instruction_table.h"
#include "storage/program_file.h"
#include "storage/temp_folder.h"
#include "support/calc_fixture.h"

namespace vexlo::testing {
namespace {

namespace fs = std::filesystem;

// Builds a byte string from int values, each converted to a char, so that values such as 250 can
// be written inline.
std::string Bytes(std::initializer_list<int> values) {
    std::string out;
    for (int v : values) out += static_cast<char>(v);
    return out;
}

// A program of these rows from line 001 on, pointer on line 000.
void SetProgram(CalcState& s, const std::vector<int>& rows) {
    std::lock_guard lock(s.m_lock);
    s.ClearProgram();
    for (std::size_t i = 0; i < rows.size(); ++i) s.InsertLine(static_cast<int>(i + 1), rows[i]);
}

std::vector<int> ProgramRows(const CalcState& s) {
    std::vector<int> rows;
    for (int n = 1; n <= s.m_program.m_lastLine; ++n) rows.push_back(s.m_program.m_code[n]);
    return rows;
}

class ProgramFile : public CalcFixture {
protected:
    CTempFolder folder;
};

// ------------------------------------------------------------ binary form

TEST_F(ProgramFile, AnEmptyProgramIsAnEightByteFile) {
    ASSERT_TRUE(WriteProgramBinary(s, folder / "empty.vxl"));
    EXPECT_EQ(ReadBytes(folder / "empty.vxl"), Bytes({'V', 'e', 'x', 'l', 'o', 1, 1, 0}));
}

TEST_F(ProgramFile, AFullProgramIs211Bytes) {
    SetProgram(s, std::vector<int>(203, 58));
    ASSERT_EQ(s.m_program.m_lastLine, 203);
    ASSERT_TRUE(WriteProgramBinary(s, folder / "full.vxl"));
    const std::string bytes = ReadBytes(folder / "full.vxl");
    ASSERT_EQ(bytes.size(), 211u);
    EXPECT_EQ(static_cast<uint8_t>(bytes[6]), 204);
    EXPECT_EQ(bytes[7], 0);
    EXPECT_EQ(bytes[8], 58);
    EXPECT_EQ(bytes[210], 58);
}

TEST_F(ProgramFile, BinaryRoundTripGivesTheSameProgram) {
    const std::vector<int> rows = {123, 58, 59, 61, 193, 245, 7, 122};
    SetProgram(s, rows);
    ASSERT_TRUE(WriteProgramBinary(s, folder / "p.vxl"));
    SetProgram(s, {60});
    s.m_program.m_line = 1;
    ASSERT_TRUE(ReadProgramBinary(s, folder / "p.vxl"));
    EXPECT_EQ(ProgramRows(s), rows);
    EXPECT_EQ(s.m_program.m_line, 0);
}

TEST_F(ProgramFile, DecodingChecksHeaderLengthAndCodes) {
    const std::string header = Bytes({'V', 'e', 'x', 'l', 'o', 1});
    struct Case {
        const char* what;
        std::string bytes;
        DecodedProgram::Status status;
        std::size_t codes;
    };
    // count250 declares and supplies 250 codes, of which only 204 are kept. code250 declares 3
    // codes, and the last of them is 250.
    std::string count250 = header + static_cast<char>(250) + std::string(250, '\x3A');
    std::string code250 = header + Bytes({3, 0, 58, 250});
    const Case cases[] = {
        {"empty program", header + Bytes({1, 0}), DecodedProgram::kOk, 1},
        {"no codes at all", header + Bytes({0}), DecodedProgram::kOk, 0},
        {"250 codes keep 204", count250, DecodedProgram::kOk, 204},
        {"trailing bytes are ignored", header + Bytes({1, 0, 9, 9}), DecodedProgram::kOk, 1},
        {"six bytes", header, DecodedProgram::kNotProgram, 0},
        {"nothing", "", DecodedProgram::kNotProgram, 0},
        {"magic in another case", Bytes({'V', 'E', 'X', 'L', 'O', 1, 1, 0}), DecodedProgram::kNotProgram, 0},
        {"format 2", Bytes({'V', 'e', 'x', 'l', 'o', 2, 1, 0}), DecodedProgram::kNotProgram, 0},
        {"body one byte short", header + Bytes({3, 0, 58}), DecodedProgram::kShortBody, 0},
        {"code 250", code250, DecodedProgram::kBadCode, 0},
        {"code 247", header + Bytes({2, 0, 247}), DecodedProgram::kBadCode, 0},
        {"the return marker is no line", header + Bytes({2, 0, 246}), DecodedProgram::kBadCode, 0},
        {"an empty line between instructions", header + Bytes({4, 0, 58, 0, 59}), DecodedProgram::kBadCode, 0},
        {"empty lines at the end are dropped", header + Bytes({5, 0, 58, 59, 0, 0}), DecodedProgram::kOk, 3},
        {"line 000 may hold any row", header + Bytes({2, 246, 58}), DecodedProgram::kOk, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const DecodedProgram p = DecodeProgramBinary(c.bytes);
        EXPECT_EQ(p.status, c.status);
        EXPECT_EQ(p.codes.size(), c.codes);
    }
}

TEST_F(ProgramFile, ABadBinaryFileLeavesProgramMemoryAlone) {
    const std::vector<int> rows = {58, 59, 61};
    struct Case {
        const char* what;
        std::string bytes;
    };
    // Every kind of bad file gives the same message and leaves the earlier program as it was, so
    // decoding must finish before memory is changed.
    const Case cases[] = {
        {"bad magic", Bytes({'v', 'e', 'x', 'l', 'o', 1, 1, 0})},
        {"short header", "Vexlo"},
        {"short body", Bytes({'V', 'e', 'x', 'l', 'o', 1, 5, 0, 58})},
        {"code 250", Bytes({'V', 'e', 'x', 'l', 'o', 1, 2, 0, static_cast<char>(250)})},
        {"an empty line inside", Bytes({'V', 'e', 'x', 'l', 'o', 1, 4, 0, 58, 0, 59})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetProgram(s, rows);
        const fs::path path = folder / "bad.vxl";
        WriteBytes(path, c.bytes);
        const StorageResult r = ReadProgramBinary(s, path);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.message, "Not an Vexlo program file: " + path.string());
        EXPECT_EQ(ProgramRows(s), rows);
    }
    // A missing file has its own message and also leaves memory unchanged.
    const StorageResult missing = ReadProgramBinary(s, folder / "missing.vxl");
    EXPECT_EQ(missing.message, (folder / "missing.vxl").string() + " was not found.");
    EXPECT_EQ(ProgramRows(s), rows);
}

TEST_F(ProgramFile, EmptyLinesAfterTheProgramAreNotLoaded) {
    // Padded to 204 codes: the program ends with its last instruction, so a
    // line keyed in front of it is inserted, not written over it.
    std::string bytes = Bytes({'V', 'e', 'x', 'l', 'o', 1, static_cast<char>(204), 0, 123, 58});
    bytes.append(201, '\0');
    WriteBytes(folder / "padded.vxl", bytes);
    ASSERT_TRUE(ReadProgramBinary(s, folder / "padded.vxl"));
    EXPECT_EQ(s.m_program.m_lastLine, 2);
    Press("g R/S 5 g R/S");
    EXPECT_EQ(ProgramRows(s), (std::vector<int>{51, 123, 58}));
}

TEST_F(ProgramFile, ReadingABinaryFileStopsAtLine203) {
    // Byte 6 says 250 and 250 codes follow: only the first 204 are stored,
    // and the program never grows beyond line 203.
    std::string bytes = Bytes({'V', 'e', 'x', 'l', 'o', 1, 250, 0});
    for (int i = 1; i < 250; ++i) bytes += static_cast<char>(i < 204 ? 58 : 59);
    WriteBytes(folder / "long.vxl", bytes);
    ASSERT_TRUE(ReadProgramBinary(s, folder / "long.vxl"));
    EXPECT_EQ(s.m_program.m_lastLine, 203);
    EXPECT_EQ(ProgramRows(s), std::vector<int>(203, 58));
}

// ----------------------------------------------------------- program text

TEST_F(ProgramFile, ProgramLineTextIsNumberHyphenAndDisplayCode) {
    struct Case {
        int line, code;
        bool returnPending;
        const char* text;
    };
    // The text is the three-digit line number, " - " and the display code of the row. Code 250 has
    // no table row, so its display code is empty.
    const Case cases[] = {
        {0, 0, false, "000 - "},
        {0, 0, true, "000 - F"},
        {1, 123, false, "001 - 43,22, A"},
        {2, 193, false, "002 - 44 .A"},
        {3, 50, false, "003 - 4"},
        {4, 1, false, "004 - 10"},
        {203, 109, false, "203 - 42,45,48"},
        {5, 250, false, "005 - "},   // no such row: nothing is read beyond the table
    };
    for (const Case& c : cases) EXPECT_EQ(ProgramLineText(c.line, c.code, c.returnPending), c.text);

    // The F shows only while the pointer is on line 000 with returns pending.
    std::lock_guard lock(s.m_lock);
    s.m_program.m_returnDepth = 1;
    EXPECT_EQ(ProgramLineText(s, 0), "000 - F");
    s.m_program.m_code[1] = 58;
    s.m_program.m_lastLine = 1;
    s.m_program.m_line = 1;
    EXPECT_EQ(ProgramLineText(s, 0), "000 - ");
    EXPECT_EQ(ProgramLineText(s, 1), "001 - 1");
    EXPECT_EQ(ProgramLineText(s, 204), "");
    s.m_program.m_returnDepth = 0;
}

TEST_F(ProgramFile, TheListingHasItsExactForm) {
    SetProgram(s, {123, 1, 11, 193});
    // FileTitle drops the folder and the extension, which gives "demo" for the heading.
    ASSERT_TRUE(WriteProgramListing(s, folder / "demo.txt", FileTitle(folder / "demo.txt")));
    EXPECT_EQ(ReadBytes(folder / "demo.txt"),
              " Vexlo Program Listing: demo\r\n"
              "\r\n"
              " Program Code    | Command Text\r\n"
              " =================================\r\n"
              " 000 -           | \r\n"
              " 001 - 43,22, A  | [g][LBL] A\r\n"
              " 002 - 10        | [\xF7]\r\n"
              " 003 - 20        | [\xD7]\r\n"
              " 004 - 44 .A     | [STO] .A\r\n"
              " =================================\r\n");
}

// ---------------------------------------------------------- listing reader

TEST_F(ProgramFile, ListingLinesSpellKeyCodes) {
    struct Case {
        const char* line;
        std::optional<uint32_t> number;
        std::vector<int> codes;
    };
    // The line number is the first run of digits, saturating at 4294967295. Two-digit tokens are
    // key codes as they stand. A single digit or hex letter is translated, for example 4 to 27,
    // and "." before a hex letter adds 48 first.
    const Case cases[] = {
        {" 001 - 43,22, A  | [g][LBL] A", 1u, {43, 22, 11}},
        {"002 - 44 .A", 2u, {44, 48, 11}},
        {"002 - 44 .a", 2u, {44, 48, 11}},          // lowercase hex
        {"003 - 4", 3u, {27}},
        {"004 - 10", 4u, {10}},
        {"005 - 0 1 2 3 5 6 7 8 9 b c d e f", 5u, {47, 37, 38, 39, 28, 29, 17, 18, 19, 12, 13, 14, 15, 16}},
        {"006 - 123", 6u, {37}},                    // not two digits: the first digit only
        {"007 - .", 7u, {}},                        // "." without a digit enters nothing
        {"008 - 44 .x", 8u, {44}},                  // "x" ends the line
        {"009 - 44 .. 1", 9u, {44, 37}},            // ".." enters nothing
        {"010 - 44\t1", 10u, {}},                   // a tab is no separator
        {"000 - ", 0u, {}},
        {"-- 12 -- 4", 12u, {27}},
        {" Vexlo Program Listing: x", std::nullopt, {}},
        {" =================================", std::nullopt, {}},
        {"", std::nullopt, {}},
        {"1a - 4", std::nullopt, {}},
        {"99999999999999 - 4", 4294967295u, {27}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const ListingLine parsed = ParseListingLine(c.line);
        EXPECT_EQ(parsed.number, c.number);
        EXPECT_EQ(parsed.keyCodes, c.codes);
    }
}

// A recorder that remembers what it is offered and answers from a script.
struct ScriptedRecorder {
    // answers[i] is the reply to the i-th code offered; past the end of the script the reply is 2.
    std::vector<int> answers;   // one per key code offered, in order
    std::vector<int> offered;
    int operator()(int code) {
        // The code is recorded before the reply is chosen, so a test can compare exactly what
        // EnterListing passed on.
        offered.push_back(code);
        const std::size_t i = offered.size() - 1;
        return i < answers.size() ? answers[i] : 2;
    }
};

TEST_F(ProgramFile, EnteringAListingStopsAtTheFirstBadLine) {
    const std::string listing =
        " Vexlo Program Listing: t\r\n\r\n Program Code    | Command Text\r\n"
        " =================================\r\n"
        " 000 - F         | \r\n"         // line 000: nothing is entered
        " 001 - 43,22, A  | [g][LBL] A\r\n"
        " 002 - 43        | \r\n"          // g with nothing after it
        " 003 - 4         | 4\r\n";
    // The recorder is passed through std::ref so that the codes it records stay visible here after
    // EnterListing returns.
    ScriptedRecorder recorder{{1, 1, 2, 1}, {}};
    const StorageResult r = EnterListing(listing, std::ref(recorder));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, "Incomplete command - missing operator. Line: 7");
    EXPECT_EQ(recorder.offered, (std::vector<int>{43, 22, 11, 43}));

    ScriptedRecorder invalid{{0}, {}};
    const StorageResult bad = EnterListing("000 -\n001 - 99\n002 - 4\n", std::ref(invalid));
    EXPECT_EQ(bad.message, "Invalid Program Code encountered. Line: 2");

    // 99 names no key: it is refused without asking the recorder.
    ScriptedRecorder untouched{{}, {}};
    EXPECT_EQ(EnterListing("000\n001 - 99\n", std::ref(untouched)).message,
              "Invalid Program Code encountered. Line: 2");
    EXPECT_TRUE(untouched.offered.empty());

    // A numbered line with no key codes spells no instruction.
    ScriptedRecorder empty{{}, {}};
    // "001 - | x" has a number but no key codes, and it fails as an invalid code.
    EXPECT_EQ(EnterListing("000\n001 - | x\n", std::ref(empty)).message,
              "Invalid Program Code encountered. Line: 2");
}

TEST_F(ProgramFile, EnteringAListingFollowsTheLineNumbers) {
    // Only the line with the expected number is entered: 003 after 001 is
    // skipped, and so is 004 before 003 came; a first line numbered 001
    // makes every line skipped.
    ScriptedRecorder gap{{}, {}};
    // A line is entered only when its number is the one expected next, starting at 000. 003
    // arrives too early, 002 then matches, and 004 arrives before any 003.
    EXPECT_TRUE(EnterListing("000 -\n001 - 1\n003 - 2\n002 - 3\n004 - 4\n", std::ref(gap)));
    EXPECT_EQ(gap.offered, (std::vector<int>{37, 39}));
    ScriptedRecorder none{{}, {}};
    EXPECT_TRUE(EnterListing("001 - 1\n002 - 2\n", std::ref(none)));
    EXPECT_TRUE(none.offered.empty());
    // Memory full: no message, the rest is dropped quietly line by line.
    ScriptedRecorder full{{2, 3, 3}, {}};
    // The result is still ok although two codes are answered with 3.
    EXPECT_TRUE(EnterListing("000\n001 - 1\n002 - 2\n003 - 3\n", std::ref(full)));
    EXPECT_EQ(full.offered.size(), 3u);
    // Further tokens after a complete instruction are ignored.
    ScriptedRecorder word{{1, 1, 2}, {}};
    // After 44, 48 and 11 the recorder replies 2, so B is never offered.
    EXPECT_TRUE(EnterListing("000\n001 - 44 .A B\n", std::ref(word)));
    EXPECT_EQ(word.offered, (std::vector<int>{44, 48, 11}));
}

TEST_F(ProgramFile, AListingRoundTripGivesTheSameProgram) {
    const std::vector<int> rows = {123, 58, 59, 61, 193, 198, 230, 245, 244, 1, 11, 111, 121, 86, 109, 143, 122,
                                   243, 56, 24, 221, 162};
    SetProgram(s, rows);
    {
        std::lock_guard lock(s.m_lock);
        s.m_program.m_returnDepth = 1;   // line 000 is listed as "000 - F"
    }
    ASSERT_TRUE(WriteProgramListing(s, folder / "p.txt", "p"));
    ASSERT_NE(ReadBytes(folder / "p.txt").find(" 000 - F "), std::string::npos);
    SetProgram(s, {60, 60});
    // The read clears memory and the return depth, then leaves the pointer on the last loaded
    // line, rows.size().
    ASSERT_TRUE(ReadProgramListing(s, folder / "p.txt"));
    EXPECT_EQ(ProgramRows(s), rows);
    EXPECT_EQ(s.m_program.m_line, static_cast<int>(rows.size()));
    // Written again, the listing is the same but for the F of the return
    // stack, which the load cleared.
    std::string expected = ReadBytes(folder / "p.txt");
    // " 000 - F " and " 000 -   " are both 9 characters long, so the padding of the rest of the
    // row stays the same.
    expected.replace(expected.find(" 000 - F "), 9, " 000 -   ");
    ASSERT_TRUE(WriteProgramListing(s, folder / "again.txt", "p"));
    EXPECT_EQ(ReadBytes(folder / "again.txt"), expected);
}

TEST_F(ProgramFile, ThePrefixedRecallKeysComeBackAsRcl) {
    // f I and f (i) show the display codes of RCL I and RCL (i), and a
    // listing brings them back as those RCL instructions.
    SetProgram(s, {84, 83});
    ASSERT_TRUE(WriteProgramListing(s, folder / "f.txt", "f"));
    ASSERT_TRUE(ReadProgramListing(s, folder / "f.txt"));
    // Rows 84 and 83 come back as 222 and 221.
    EXPECT_EQ(ProgramRows(s), (std::vector<int>{222, 221}));
}

TEST_F(ProgramFile, ListingErrorsKeepTheLinesBeforeThem) {
    WriteBytes(folder / "bad.txt", "000 -\n001 - 1\n002 - 43\n003 - 2\n");
    const StorageResult r = ReadProgramListing(s, folder / "bad.txt");
    EXPECT_EQ(r.message, "Incomplete command - missing operator. Line: 3");
    EXPECT_EQ(ProgramRows(s), std::vector<int>{58});
    EXPECT_EQ(s.m_program.m_line, 1);
    EXPECT_EQ(s.m_program.m_matchRow, 0);   // no half instruction left behind

    WriteBytes(folder / "invalid.txt", "000\n001 - 44 .a\n002 - 99\n");
    EXPECT_EQ(ReadProgramListing(s, folder / "invalid.txt").message, "Invalid Program Code encountered. Line: 3");
    EXPECT_EQ(ProgramRows(s), std::vector<int>{193});

    // A listing whose first line is 001 loads nothing and leaves memory cleared.
    WriteBytes(folder / "late.txt", "001 - 1\n002 - 2\n");
    // A listing that starts at 001 never meets the expected 000, so nothing loads, yet the read
    // still reports success.
    ASSERT_TRUE(ReadProgramListing(s, folder / "late.txt"));
    EXPECT_EQ(s.m_program.m_lastLine, 0);
}

TEST_F(ProgramFile, AListingBeyondMemoryLoadsWhatFits) {
    std::string text = "000\n";
    for (int n = 1; n <= 210; ++n) text += std::to_string(n) + " - " + (n <= 205 ? "1" : "2") + "\n";
    WriteBytes(folder / "long.txt", text);
    ASSERT_TRUE(ReadProgramListing(s, folder / "long.txt"));
    EXPECT_EQ(s.m_program.m_lastLine, 203);
    EXPECT_EQ(ProgramRows(s), std::vector<int>(203, 58));
}

TEST_F(ProgramFile, AnyBytesAsAListingGiveAResultNotACrash) {
    std::mt19937 random(63);
    for (int round = 0; round < 100; ++round) {
        std::string text(random() % 400, '\0');
        // The fixed seed gives the same 100 texts of up to 399 characters, all taken from the 21
        // listed characters.
        for (char& c : text) c = "0123456789 -,.aF|\n\r\xFF"[random() % 21];
        WriteBytes(folder / "noise.txt", text);
        const StorageResult r = ReadProgramListing(s, folder / "noise.txt");
        if (!r.ok) {
            // Both error messages of the listing reader start with "In", so this check accepts
            // either one and nothing else.
            EXPECT_TRUE(r.message.starts_with("In")) << r.message;
        }
        EXPECT_LE(s.m_program.m_lastLine, 203);
        for (uint8_t code : s.m_program.m_code) ASSERT_LT(code, 247);
    }
    WriteBytes(folder / "huge.txt", std::string(kMaxListingFileSize + 1, '\n'));
    // A file one byte over kMaxListingFileSize is refused.
    EXPECT_FALSE(ReadProgramListing(s, folder / "huge.txt").ok);
}

}  // namespace
}  // namespace vexlo::testing
