// The jobs both hosts share: the start-up from the settings store, the
// close back into it, the state import and the program files.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "display/display_text.h"
#include "engine/calc_state.h"
#include "session/lifecycle.h"
#include "storage/settings_store.h"
#include "storage/temp_folder.h"
#include "support/test_host.h"

namespace vexlo::testing {
namespace {

namespace fs = std::filesystem;

constexpr int kFloatWordSize = 56;   // FLOAT mode's registers

// The memory figures the calculator's rule gives: of 203 bytes, L program
// lines leave F free; P = F mod 7; the shared model cuts the remaining
// whole 7-byte blocks (14 nibbles each) into registers of (n + 3) / 4
// nibbles; the separate model always has 406 registers.
struct Memory {
    int p;
    int registers;
};
Memory Expected(int model, int wordSize, int lines) {
    const int free = 203 - lines;
    const int p = free % 7;
    if (model == kMemorySeparate) return {p, 406};
    return {p, std::min(406, 14 * ((free - p) / 7) / ((wordSize + 3) / 4))};
}

// A calculator as the user left it: the memory model, the word size (56 in
// FLOAT mode) and a program of `lines` lines, saved to the store.
void SaveCalculator(const fs::path& file, int model, int wordSize, int lines) {
    CalcState s;
    s.m_memoryModel = model;
    s.SetWordSize(wordSize);
    s.m_mode = wordSize == kFloatWordSize ? kModeFloat : kModeHex;
    for (int n = 1; n <= lines; ++n) s.m_program.m_code[n] = static_cast<uint8_t>(n % 10 + 1);
    s.m_program.m_lastLine = lines;
    s.m_registers[405].m_value = 7;   // beyond every shared count
    CSettingsStore store(file);
    WindowSettings window;
    ASSERT_TRUE(SaveSettings(s, store, window));
}

struct StartCase {
    int model;
    int wordSize;
    int lines;
};

class StartFromStore : public ::testing::TestWithParam<StartCase> {};

TEST_P(StartFromStore, DividesTheMemoryAsTheSavedProgramLeavesIt) {
    const StartCase c = GetParam();
    CTempFolder folder;
    SaveCalculator(folder / "settings.ini", c.model, c.wordSize, c.lines);

    CTestHost host;
    CalcState& s = host.state;
    CSettingsStore store(folder / "settings.ini");
    WindowSettings window;
    StartCalculator(s, &store, window);

    const Memory want = Expected(c.model, c.wordSize, c.lines);
    EXPECT_EQ(s.m_program.m_lastLine, c.lines);
    EXPECT_EQ(s.m_registerCount, want.registers);
    EXPECT_EQ(s.m_freeProgramBytes, want.p);
    char mem[32];
    std::snprintf(mem, sizeof mem, "P-%d  r-%03d", want.p, want.registers);
    EXPECT_EQ(CDisplayText::MemText(s), mem);
    // A register that does not exist reads 0 and cannot be addressed.
    EXPECT_EQ(s.ReadRegister(405), want.registers > 405 ? 7u : 0u);
    EXPECT_EQ(s.m_wordMask, c.wordSize == 64 ? ~0ull : (1ull << c.wordSize) - 1);
}

std::vector<StartCase> StartCases() {
    std::vector<StartCase> cases;
    for (int model : {kMemoryShared, kMemorySeparate})
        for (int wordSize : {1, 8, 16, 64, kFloatWordSize})
            for (int lines : {0, 1, 6, 7, 203}) cases.push_back({model, wordSize, lines});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(ModelsWordSizesAndPrograms, StartFromStore, ::testing::ValuesIn(StartCases()),
                         [](const ::testing::TestParamInfo<StartCase>& info) {
                             const StartCase& c = info.param;
                             return std::string(c.model == kMemoryShared ? "Shared" : "Separate") + "Word" +
                                    std::to_string(c.wordSize) + "Lines" + std::to_string(c.lines);
                         });

TEST(StartFromStore, SixLinesAtWordSize16InTheSharedModelLeave98Registers) {
    CTempFolder folder;
    SaveCalculator(folder / "settings.ini", kMemoryShared, 16, 6);
    CalcState s;
    CSettingsStore store(folder / "settings.ini");
    WindowSettings window;
    StartCalculator(s, &store, window);
    EXPECT_EQ(CDisplayText::MemText(s), "P-1  r-098");
    EXPECT_EQ(s.m_registerCount, 98);
}

TEST(StartFromStore, WithoutAStoreTheFactoryCalculatorGetsTheSameSteps) {
    CTestHost host;
    CalcState& s = host.state;
    s.m_registerCount = 3;   // whatever was there is recomputed
    WindowSettings window;
    window.windowEnd = 12;
    StartCalculator(s, nullptr, window);
    EXPECT_EQ(s.m_registerCount, 406);
    EXPECT_EQ(host.lcd.Copy().windowEnd, 12);
    EXPECT_FALSE(s.m_on);
    SwitchOnAtStart(s, false);
    EXPECT_FALSE(s.m_on);
    SwitchOnAtStart(s, true);
    EXPECT_TRUE(s.m_on);
}

TEST(StartFromStore, AlwaysOnSwitchesTheCalculatorOn) {
    CTestHost host;
    CalcState& s = host.state;
    s.m_alwaysOn = true;
    SwitchOnAtStart(s, false);
    EXPECT_TRUE(s.m_on);
    SwitchOnAtStart(s, true);   // never switches it off again
    EXPECT_TRUE(s.m_on);
}

TEST(StartFromStore, CloseThenStartGivesBackTheDisplayWindow) {
    CTempFolder folder;
    {
        CTestHost host;
        CalcState& s = host.state;
        CSettingsStore store(folder / "settings.ini");
        WindowSettings window;
        window.windowEnd = 20;
        s.m_program.m_lastLine = 0;
        ASSERT_TRUE(CloseCalculator(s, store, window));
    }
    CTestHost host;
    CalcState& s = host.state;
    CSettingsStore store(folder / "settings.ini");
    WindowSettings window;
    StartCalculator(s, &store, window);
    EXPECT_EQ(window.windowEnd, 20);
    EXPECT_EQ(host.lcd.Copy().windowEnd, 20);
}

TEST(ProgramFormat, FollowsTheExtensionWithoutRegardToCase) {
    EXPECT_EQ(ProgramFormatOf("a.vxl"), ProgramFormat::kBinary);
    EXPECT_EQ(ProgramFormatOf("/x/A.VXL"), ProgramFormat::kBinary);
    EXPECT_EQ(ProgramFormatOf("a.txt"), ProgramFormat::kListing);
    EXPECT_EQ(ProgramFormatOf("vxl"), ProgramFormat::kListing);
    EXPECT_EQ(ProgramFormatOf("a.vxl.txt"), ProgramFormat::kListing);
}

}  // namespace
}  // namespace vexlo::testing
