// State files: the exact text of an export, import step by step, damaged
// and hand-written files.
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/calc_state.h"
#include "storage/ini_file.h"
#include "storage/sample_state.h"
#include "storage/state_file.h"
#include "storage/temp_folder.h"
#include "support/test_host.h"

namespace vexlo::testing {
namespace {

namespace fs = std::filesystem;

// The "Code=" value for a program of these lines (line 000 first).
std::string CodeValue(const std::vector<uint8_t>& lines) {
    // Layout of a "Code=" value: a 4-byte little-endian line count, then one byte per line
    // starting at offset 4. Bytes past the given lines stay zero, so at most 204 lines fit.
    std::vector<uint8_t> code(208, 0);
    PutLe32(code.data(), static_cast<uint32_t>(lines.size()));
    std::copy(lines.begin(), lines.end(), code.begin() + 4);
    return EncodeProfileStruct(code.data(), code.size());
}

// One 64-bit value as 8 little-endian bytes, the form a register entry takes.
std::string Struct64(uint64_t v) {
    uint8_t b[8];
    PutLe64(b, v);
    return EncodeProfileStruct(b, 8);
}

// Each test gets its own temporary folder, with the state file path inside it.
class StateFile : public ::testing::Test {
protected:
    CTempFolder folder;
    fs::path file = folder / "calc.state";

    // Writes the exact text first, so every import reads that text back from disk. windowEnd is
    // both the caller's current value and where the imported CharIDX lands.
    StorageResult Import(CalcState& s, const std::string& text, int& windowEnd) {
        WriteBytes(file, text);
        return ImportStateFile(s, file, windowEnd);
    }
    StorageResult Import(CalcState& s, const std::string& text) {
        // Starting window end for imports whose result the test does not check.
        int windowEnd = 8;
        return Import(s, text, windowEnd);
    }
    // The message every failed import of the fixture's file is expected to carry.
    std::string Failed() const { return "Import Vexlo State File Failed: " + file.string(); }
};

TEST_F(StateFile, AFreshCalculatorExportsExactlyThisText) {
    CalcState s;
    ASSERT_TRUE(ExportStateFile(s, file, 8));
    const std::string zeros18(18, '0');
    EXPECT_EQ(ReadBytes(file),
              "[Vexlo Internal State]\r\n"
              "Number Mode=4\r\n"
              "Complement=2\r\n"
              "WordSize=16\r\n"
              "Flags=0\r\n"
              "Float Digits=0\r\n"
              "System Separator=1\r\n"
              "CharIDX=8\r\n"
              "Stack Enabled=1\r\n"
              "Float Mode=0\r\n"
              "Max Registers=406\r\n"
              "Memory Model=1\r\n"
              "[Vexlo Program]\r\n"
              "Program High=0\r\n"
              "Program IP=0\r\n"
              "Code=01000000" + std::string(408, '0') + "01\r\n"
              "[Vexlo Registers]\r\n"
              "Max Registers=406\r\n"
              "RegisterX=" + zeros18 + "\r\n"
              "RegisterY=" + zeros18 + "\r\n"
              "RegisterZ=" + zeros18 + "\r\n"
              "RegisterT=" + zeros18 + "\r\n"
              "RegisterLastX=" + zeros18 + "\r\n"
              "RegisterIndex=" + std::string(34, '0') + "\r\n");
}

// The file already holds two of the export's sections, one written in lowercase, plus a section of
// its own. Export replaces both of its sections, matching names without regard to case, and drops
// their old entries. It keeps the foreign section at the front and appends its own sections after
// it.
TEST_F(StateFile, ExportReplacesItsSectionsAndKeepsTheOthers) {
    WriteBytes(file,
               "[Vexlo Registers]\r\nRegister5=garbage\r\n"
               "[My Notes]\r\nowner=ann\r\n"
               "[vexlo program]\r\nCode=broken\r\n");
    CalcState s;
    s.m_registers[7].m_value = 0x42;
    ASSERT_TRUE(ExportStateFile(s, file, 16));
    const std::string text = ReadBytes(file);
    EXPECT_EQ(text.find("garbage"), std::string::npos);
    EXPECT_EQ(text.find("broken"), std::string::npos);
    // rfind at position 0 equal to 0 means the text starts with this string.
    EXPECT_EQ(text.rfind("[My Notes]\r\nowner=ann\r\n[Vexlo Internal State]\r\n", 0), 0u);
    const CIniFile ini = CIniFile::Parse(text);
    EXPECT_EQ(ini.Get("Vexlo Registers", "Register7"), Struct64(0x42));
    // CharIDX records the window end passed to the export, 16 here.
    EXPECT_EQ(ini.Get("Vexlo Internal State", "CharIDX"), "16");
    EXPECT_EQ(ini.Get("Vexlo Registers", "Register5"), std::nullopt);   // zero: no entry
}

// A full round trip: modes, memory, register count and window end all come back. Re-exporting the
// loaded state must give a byte-identical file.
TEST_F(StateFile, ExportAndImportGiveBackTheWholeState) {
    CalcState saved;
    FillSampleState(saved);
    saved.m_memoryModel = kMemorySeparate;
    // The stack as a calculator showing X holds it: the import shows X.
    saved.HoldStack();
    ASSERT_TRUE(ExportStateFile(saved, file, 40));

    CalcState loaded;
    // Without m_on, the import forces stack lift on, and the modes would no longer match.
    loaded.m_on = true;   // so that a disabled stack lift stays disabled
    int windowEnd = 8;
    ASSERT_TRUE(ImportStateFile(loaded, file, windowEnd));
    ExpectSameModes(saved, loaded);
    ExpectSameMemory(saved, loaded);
    EXPECT_EQ(loaded.m_registerCount, 406);
    // The window end comes from the exported CharIDX (40), not from the starting value of 8.
    EXPECT_EQ(windowEnd, 40);

    // A second export of the imported state is the same file.
    const std::string first = ReadBytes(file);
    ASSERT_TRUE(ExportStateFile(loaded, folder / "again.state", windowEnd));
    EXPECT_EQ(ReadBytes(folder / "again.state"), first);
}

// An import into a calculator that is on marks the stack, registers and program views for refresh.
// ForgetViews clears the marks made before the import, so only the import's marks are checked.
TEST_F(StateFile, ImportRefreshesTheViewsAndTheDisplay) {
    CTestHost host;
    CalcState& s = host.state;
    {
        // PressOn runs under the state's lock.
        std::lock_guard lock(s.m_lock);
        s.PressOn();
    }
    host.ForgetViews();
    ASSERT_TRUE(Import(s, "[Vexlo Program]\r\nProgram IP=1\r\nCode=" + CodeValue({0, 58}) + "\r\n"));
    EXPECT_EQ(host.Views().views & (kViewStack | kViewRegisters | kViewProgram),
              kViewStack | kViewRegisters | kViewProgram);
    EXPECT_EQ(s.m_program.m_line, 1);
}

// Only the program section is present. The modes stay as they were, apart from stack lift.
// Registers and index are cleared, since a missing entry reads as zero. The stack keeps its
// values.
TEST_F(StateFile, AFileWithOnlyAProgramKeepsTheModesAndClearsTheRegisters) {
    CalcState s;
    FillSampleState(s);
    ASSERT_TRUE(Import(s, "[Vexlo Program]\r\nProgram IP=2\r\nCode=" + CodeValue({0, 58, 59, 61}) + "\r\n"));
    CalcState modes;
    FillSampleState(modes);
    modes.m_stackLift = true;   // the calculator is off: stack lift is enabled
    ExpectSameModes(modes, s);
    for (int k = 0; k < kRegisterPoolSize; ++k) ASSERT_EQ(s.m_registers[k].m_value, 0u) << k;
    EXPECT_EQ(s.m_index.m_value, 0u);
    EXPECT_EQ(s.m_index.m_extension, 0u);
    // The stack has no entries in the file and keeps its values.
    EXPECT_EQ(s.m_stack[0].m_value, 0x1111111111111111ull);
    // Four lines (000 to 003) give a last line of 3, and the code past it stays zero.
    EXPECT_EQ(s.m_program.m_lastLine, 3);
    EXPECT_EQ(s.m_program.m_line, 2);
    EXPECT_EQ(s.m_program.m_code[3], 61);
    EXPECT_EQ(s.m_program.m_code[4], 0);
}

// The Internal State section is applied before the Code entry is checked. A bad program therefore
// still fails the import but leaves Number Mode=2 (kModeOct) and WordSize=8 set. Memory, including
// Register1, stays untouched.
TEST_F(StateFile, ADamagedCodeEntryFailsAfterTheModesWereApplied) {
    const std::string good = CodeValue({0, 58, 59});
    std::string badSum = good;
    // Flipping the final digit changes the trailing two-digit field, which the case comments call
    // the checksum.
    badSum.back() = badSum.back() == '0' ? '1' : '0';
    std::vector<uint8_t> invalid = {0, 58, 250};
    std::vector<uint8_t> marker = {0, 58, 246};
    // A zero line between instructions is rejected, while trailing zero lines are trimmed; see the
    // next test.
    std::vector<uint8_t> gap = {0, 58, 0, 59};
    const std::string cases[] = {
        "Code=" + good.substr(1) + "\r\n",   // one character short
        "Code=" + badSum + "\r\n",           // wrong checksum
        "Code=" + good.substr(0, 10) + "X" + good.substr(11) + "\r\n",
        "",                                   // no Code entry at all
        "Code=" + CodeValue(invalid) + "\r\n",   // a code naming no instruction
        "Code=" + CodeValue(marker) + "\r\n",    // the return marker is no line
        "Code=" + CodeValue(gap) + "\r\n",       // an empty line between instructions
    };
    for (const std::string& code : cases) {
        SCOPED_TRACE(code);
        CalcState s;
        FillSampleState(s);
        const StorageResult r = Import(s,
                                       "[Vexlo Internal State]\r\nNumber Mode=2\r\nWordSize=8\r\n"
                                       "[Vexlo Program]\r\n" + code +
                                       "[Vexlo Registers]\r\nRegister1=" + Struct64(5) + "\r\n");
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.message, Failed());
        EXPECT_EQ(s.m_mode, kModeOct);
        EXPECT_EQ(s.m_wordSize, 8);
        CalcState untouched;
        FillSampleState(untouched);
        ExpectSameMemory(untouched, s);
    }
}

TEST_F(StateFile, EmptyLinesAfterTheProgramAreNotLoaded) {
    CalcState s;
    ASSERT_TRUE(Import(s, "[Vexlo Program]\r\nProgram IP=3\r\nCode=" + CodeValue({0, 123, 58, 0, 0}) + "\r\n"));
    EXPECT_EQ(s.m_program.m_lastLine, 2);
    EXPECT_EQ(s.m_program.m_line, 0);   // line 3 is no longer in the program
}

// Section and key names match without regard to case. Blanks around "=" and after the value are
// skipped, and LF-only line endings work. The bytes are little-endian, so a leading "ab" reads as
// 0xAB.
TEST_F(StateFile, LowercaseHexAndBlanksAroundValuesAreAccepted) {
    std::string code = CodeValue({0, 175, 58});
    for (char& c : code) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    CalcState s;
    ASSERT_TRUE(Import(s, "[vexlo program]\nCODE = " + code + " \n[VEXLO REGISTERS]\nregisterx=" +
                              "ab00000000000000ab\n"));
    EXPECT_EQ(s.m_program.m_code[1], 175);
    EXPECT_EQ(s.m_stack[0].m_value, 0xABu);
}

// An 8-byte index holding 0xFFFF at word size 16 is read as signed for complement 1 or 2. It
// sign-extends to an all-ones value with extension 15. For complement 0 it stays 0xFFFF with
// extension 0.
TEST_F(StateFile, TheOlderEightByteIndexIsSignExtended) {
    struct Case {
        int complement;
        uint64_t value;
        uint32_t extension;
    };
    const Case cases[] = {
        {2, 0xFFFFFFFFFFFFFFFFull, 15},
        {1, 0xFFFFFFFFFFFFFFFFull, 15},
        {0, 0xFFFF, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.complement);
        CalcState s;
        ASSERT_TRUE(Import(s, "[Vexlo Internal State]\r\nComplement=" + std::to_string(c.complement) +
                                  "\r\nWordSize=16\r\n[Vexlo Program]\r\nCode=" + CodeValue({0}) +
                                  "\r\n[Vexlo Registers]\r\nRegisterIndex=" + Struct64(0xFFFF) + "\r\n"));
        EXPECT_EQ(s.m_index.m_value, c.value);
        EXPECT_EQ(s.m_index.m_extension, c.extension);
    }
    // The 16-byte form keeps only four bits of the extension.
    uint8_t index[16] = {};
    PutLe64(index, 0x1234);
    // Extension 0xFFFFFFF9 keeps only its low four bits, giving 9.
    PutLe32(index + 8, 0xFFFFFFF9u);
    CalcState s;
    ASSERT_TRUE(Import(s, "[Vexlo Program]\r\nCode=" + CodeValue({0}) + "\r\n[Vexlo Registers]\r\nRegisterIndex=" +
                              EncodeProfileStruct(index, 16) + "\r\n"));
    EXPECT_EQ(s.m_index.m_value, 0x1234u);
    EXPECT_EQ(s.m_index.m_extension, 9u);
}

TEST_F(StateFile, TheDisplayWindowIsClamped) {
    // Each case is traced through the window end. 3 rises to the minimum 8, 100 drops to the
    // maximum 64, and 32 is kept. An empty value leaves the caller's 20 unchanged, while a
    // non-number gives 8.
    const std::pair<const char*, int> cases[] = {{"3", 8}, {"100", 64}, {"32", 32}, {"", 20}, {"x", 8}};
    for (auto [text, expected] : cases) {
        SCOPED_TRACE(text);
        CalcState s;
        int windowEnd = 20;
        ASSERT_TRUE(Import(s,
                           std::string("[Vexlo Internal State]\r\nCharIDX=") + text + "\r\n[Vexlo Program]\r\nCode=" +
                               CodeValue({0}) + "\r\n",
                           windowEnd));
        EXPECT_EQ(windowEnd, expected);
    }
}

// Stack Enabled=0 takes effect only when m_on is set; for a calculator that is off, stack lift
// ends up enabled.
TEST_F(StateFile, StackLiftIsEnabledWhileTheCalculatorIsOff) {
    const std::string text = "[Vexlo Internal State]\r\nStack Enabled=0\r\n[Vexlo Program]\r\nCode=" + CodeValue({0}) + "\r\n";
    CalcState off;
    ASSERT_TRUE(Import(off, text));
    EXPECT_TRUE(off.m_stackLift);
    CalcState on;
    on.m_on = true;
    ASSERT_TRUE(Import(on, text));
    EXPECT_FALSE(on.m_stackLift);
}

// Float Mode is read only when Number Mode is 5. There, Float Mode=99 with WordSize=56 gives 6
// digits in scientific form, with float active. Under Number Mode=4 the entry is ignored and the
// earlier m_floatDigits of 3 survives.
TEST_F(StateFile, FloatModeIsReadOnlyForNumberMode5) {
    const std::string code = "[Vexlo Program]\r\nCode=" + CodeValue({0}) + "\r\n";
    CalcState floatState;
    ASSERT_TRUE(Import(floatState, "[Vexlo Internal State]\r\nNumber Mode=5\r\nWordSize=56\r\nFloat Mode=99\r\n" + code));
    EXPECT_EQ(floatState.m_floatDigits, 6);
    EXPECT_TRUE(floatState.m_floatSci);
    EXPECT_TRUE(floatState.m_floatActive);

    CalcState hex;
    hex.m_floatDigits = 3;
    ASSERT_TRUE(Import(hex, "[Vexlo Internal State]\r\nNumber Mode=4\r\nFloat Mode=99\r\n" + code));
    EXPECT_EQ(hex.m_floatDigits, 3);
    EXPECT_FALSE(hex.m_floatSci);
    EXPECT_FALSE(hex.m_floatActive);
}

// Register entries are loaded only below Max Registers. With a count of 10, Register10 and
// Register200 stay zero.
TEST_F(StateFile, RegistersAtOrAboveTheCountAreIgnored) {
    CalcState s;
    ASSERT_TRUE(Import(s, "[Vexlo Internal State]\r\nMax Registers=10\r\n[Vexlo Program]\r\nCode=" + CodeValue({0}) +
                              "\r\n[Vexlo Registers]\r\nRegister3=" + Struct64(33) + "\r\nRegister10=" + Struct64(10) +
                              "\r\nRegister200=" + Struct64(200) + "\r\n"));
    EXPECT_EQ(s.m_registerCount, 10);
    EXPECT_EQ(s.m_registers[3].m_value, 33u);
    EXPECT_EQ(s.m_registers[10].m_value, 0u);
    EXPECT_EQ(s.m_registers[200].m_value, 0u);
}

// Unlike a bad Code entry, a mode value out of range rejects the whole file before anything is
// applied. Modes, memory and even the window end (24, despite CharIDX=64) keep their old values.
// "WordSize=99999999999" is a number too large for the field.
TEST_F(StateFile, ValuesOutsideTheStateRangesRejectTheFileUnchanged) {
    const char* cases[] = {
        "Number Mode=0", "Number Mode=7",  "Complement=3",   "WordSize=0",    "WordSize=65",
        "Float Digits=10", "Memory Model=2", "Max Registers=407", "Number Mode=5\r\nFloat Mode=10",
        "WordSize=99999999999",
    };
    for (const char* entry : cases) {
        SCOPED_TRACE(entry);
        CalcState s;
        FillSampleState(s);
        int windowEnd = 24;
        const StorageResult r = Import(s,
                                       std::string("[Vexlo Internal State]\r\nCharIDX=64\r\n") + entry +
                                           "\r\n[Vexlo Program]\r\nCode=" + CodeValue({0, 58}) + "\r\n",
                                       windowEnd);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.message, Failed());
        CalcState untouched;
        FillSampleState(untouched);
        ExpectSameModes(untouched, s);
        ExpectSameMemory(untouched, s);
        EXPECT_EQ(windowEnd, 24);
    }
}

// Each failure names the path it was given. An empty path leaves nothing after the colon, and a
// folder or a path under a missing folder fails too.
TEST_F(StateFile, MissingFilesAndBadPathsFail) {
    CalcState s;
    int windowEnd = 8;
    const StorageResult missing = ImportStateFile(s, folder / "none.state", windowEnd);
    EXPECT_FALSE(missing.ok);
    EXPECT_EQ(missing.message, "Import Vexlo State File Failed: " + (folder / "none.state").string());

    const StorageResult empty = ExportStateFile(s, "", 8);
    EXPECT_FALSE(empty.ok);
    EXPECT_EQ(empty.message, "Export Vexlo State File Failed: ");
    const StorageResult intoFolder = ExportStateFile(s, folder.Path(), 8);
    EXPECT_FALSE(intoFolder.ok);
    EXPECT_EQ(intoFolder.message, "Export Vexlo State File Failed: " + folder.Path().string());
    const StorageResult noFolder = ExportStateFile(s, folder / "no" / "x.state", 8);
    EXPECT_FALSE(noFolder.ok);
}

// A file one byte over kMaxStateFileSize is refused by import. Export refuses to write over it as
// well, so its size is unchanged.
TEST_F(StateFile, ATooLargeFileIsNeitherReadNorOverwritten) {
    const std::string huge(kMaxStateFileSize + 1, ';');
    WriteBytes(file, huge);
    CalcState s;
    int windowEnd = 8;
    EXPECT_FALSE(ImportStateFile(s, file, windowEnd).ok);
    EXPECT_FALSE(ExportStateFile(s, file, 8).ok);
    EXPECT_EQ(fs::file_size(file), huge.size());
}

TEST_F(StateFile, AFileWithManyForeignEntriesStillImports) {
    // The entries of interest come last, after
    // many others, and the first of two entries of one key wins.
    std::string text = "[Vexlo Program]\r\nCode=" + CodeValue({0, 58}) + "\r\n[Vexlo Registers]\r\n";
    // 60000 foreign entries in the Registers section must not stop the import.
    for (int i = 0; i < 60000; ++i) text += "Note" + std::to_string(i) + "=x\r\n";
    // Register405 is the highest index below the default count of 406. Its first entry (405) is
    // the one that must win.
    text += "Register405=" + Struct64(405) + "\r\nRegister405=" + Struct64(1) + "\r\n";
    ASSERT_LT(text.size(), kMaxStateFileSize);
    CalcState s;
    ASSERT_TRUE(Import(s, text));
    EXPECT_EQ(s.m_registers[405].m_value, 405u);
    EXPECT_EQ(s.m_program.m_lastLine, 1);
}

TEST_F(StateFile, AnyBytesGiveAResultNotACrash) {
    // A fixed seed makes every run damage the same characters.
    std::mt19937 random(62);
    const std::string good = "[Vexlo Program]\r\nCode=" + CodeValue({0, 58, 59, 61}) + "\r\n";
    for (int round = 0; round < 100; ++round) {
        std::string text = good;
        // Damage a few characters, or cut the text short.
        for (int i = 0; i < 3; ++i) text[random() % text.size()] = static_cast<char>(random() % 256);
        // Every third round also cuts the text, possibly to nothing.
        if (round % 3 == 0) text.resize(random() % text.size());
        CalcState s;
        const StorageResult r = Import(s, text);
        if (r.ok) {
            // An import that succeeds must still keep the program within 204 lines and every code
            // below the marker value 246.
            EXPECT_LE(s.m_program.m_lastLine, 203);
            for (uint8_t code : s.m_program.m_code) EXPECT_LT(code, 247);
        } else {
            EXPECT_EQ(r.message, Failed());
        }
    }
}

}  // namespace
}  // namespace vexlo::testing
