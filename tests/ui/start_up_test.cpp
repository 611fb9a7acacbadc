// The window and vexlo-cli --memory start the calculator alike: from the
// same saved settings both divide the memory as the program leaves it.
#include <QFile>

#include <filesystem>
#include <string>

#include "cli/cli_process.h"
#include "display/display_text.h"
#include "storage/settings.h"
#include "window_fixture.h"

namespace vexlo::testing {
namespace {

namespace fs = std::filesystem;

constexpr int kFloatWordSize = 56;

struct StartCase {
    int model;
    int wordSize;   // 56: FLOAT mode
    int lines;
};

// What the calculator's rule gives for L program lines: P = (203 - L) mod 7
// free bytes; the shared model cuts the whole 7-byte blocks left into
// registers of (n + 3) / 4 nibbles, the separate model has 406.
std::string ExpectedMem(const StartCase& c, int* registers) {
    const int free = 203 - c.lines;
    const int p = free % 7;
    *registers = c.model == kMemorySeparate ? 406 : std::min(406, 14 * ((free - p) / 7) / ((c.wordSize + 3) / 4));
    char text[32];
    std::snprintf(text, sizeof text, "P-%d  r-%03d", p, *registers);
    return text;
}

// The JSON member's value as it is printed ("\"P-1  r-098\"", "98").
std::string JsonMember(const std::string& json, const std::string& name) {
    const std::string key = "\"" + name + "\": ";
    const size_t at = json.find(key);
    if (at == std::string::npos) return {};
    const size_t start = at + key.size();
    return json.substr(start, json.find_first_of(",\n", start) - start);
}

class StartUp : public WindowTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(StartUp, TheWindowAndTheToolDivideTheMemoryAlike) {
    const StartCase c = GetParam();
    {
        CalcState s;
        s.m_memoryModel = c.model;
        s.SetWordSize(c.wordSize);
        s.m_mode = c.wordSize == kFloatWordSize ? kModeFloat : kModeDec;
        for (int n = 1; n <= c.lines; ++n) s.m_program.m_code[n] = static_cast<uint8_t>(n % 10 + 1);
        s.m_program.m_lastLine = c.lines;
        CSettingsStore store(SettingsPath().toStdString());
        WindowSettings window;
        ASSERT_TRUE(SaveSettings(s, store, window));
    }
    // The tool reads the same file from its own settings folder.
    const fs::path config = fs::path(TempPath(QStringLiteral("config")).toStdString());
    fs::create_directories(config / "vexlo");
    fs::copy_file(SettingsPath().toStdString(), config / "vexlo" / "settings.ini");
    CliCall call;
    call.args = {"--memory", "--json"};
    call.env = {{"XDG_CONFIG_HOME", config.string()}, {"XDG_RUNTIME_DIR", config.string()}};
    const CliResult tool = RunTool(call);
    ASSERT_EQ(tool.exitCode, 0) << tool.err;

    Open();
    int registers = 0;
    const std::string mem = ExpectedMem(c, &registers);
    EXPECT_EQ(CDisplayText::MemText(State()), mem);
    EXPECT_EQ(State().m_registerCount, registers);
    EXPECT_EQ(JsonMember(tool.out, "mem"), "\"" + CDisplayText::MemText(State()) + "\"");
    EXPECT_EQ(JsonMember(tool.out, "registerCount"), std::to_string(State().m_registerCount));
    EXPECT_EQ(JsonMember(tool.out, "wordSize"), std::to_string(State().m_wordSize));
}

std::vector<StartCase> Cases() {
    std::vector<StartCase> cases;
    for (int model : {kMemoryShared, kMemorySeparate})
        for (int wordSize : {1, 8, 16, 64, kFloatWordSize})
            for (int lines : {0, 6}) cases.push_back({model, wordSize, lines});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(ModelsAndWordSizes, StartUp, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<StartCase>& info) {
                             const StartCase& c = info.param;
                             return std::string(c.model == kMemoryShared ? "Shared" : "Separate") +
                                    (c.wordSize == kFloatWordSize ? std::string("Float")
                                                                  : "Word" + std::to_string(c.wordSize)) +
                                    "Lines" + std::to_string(c.lines);
                         });

}  // namespace
}  // namespace vexlo::testing
