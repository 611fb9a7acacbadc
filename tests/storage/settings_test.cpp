// Continuous memory: LoadSettings and SaveSettings against a store in a
// temporary folder, and the "Internal Memory" image.
#include <stdlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/calc_state.h"
#include "storage/ini_file.h"
#include "storage/sample_state.h"
#include "storage/settings.h"
#include "storage/temp_folder.h"

namespace vexlo::testing {
namespace {

namespace fs = std::filesystem;

// Held as a std::string so that kRoot + "\\" + key builds a key path.
const std::string kRoot = kSettingsRoot;

// Each helper opens its own store on the file and lets it go at once, so every value put is in the
// file before the next Load, as if it came from an earlier run.
class Settings : public ::testing::Test {
protected:
    CTempFolder folder;
    fs::path file = folder / "settings.ini";

    // Stores a number in a key below the root, as an earlier run would have.
    void PutNumber(const std::string& key, const std::string& name, uint32_t value) {
        CSettingsStore store(file);
        CSettingsKey k(store);
        k.Open(kRoot + "\\" + key, SettingsAccess::kReadWrite);
        k.WriteNumber(name, value);
    }
    void PutBytes(const std::string& key, const std::string& name, const uint8_t* bytes, std::size_t n) {
        CSettingsStore store(file);
        CSettingsKey k(store);
        k.Open(kRoot + "\\" + key, SettingsAccess::kReadWrite);
        k.WriteBytes(name, bytes, n);
    }
    // A size below kMemoryImageSize stores only the first n bytes, which is how older, shorter
    // layouts are written.
    void PutImage(const MemoryImage& image, std::size_t n = kMemoryImageSize) {
        PutBytes("State", "Internal Memory", image.data(), n);
    }
    // The folder fields get recognizable values before LoadSettings, so a test can tell whether
    // they were replaced or left alone.
    WindowSettings Load(CalcState& s) {
        CSettingsStore store(file);
        WindowSettings window;
        window.programsFolder = "/default/programs";
        window.statesFolder = "/default/states";
        LoadSettings(s, store, window);
        return window;
    }
};

TEST_F(Settings, AnEmptyStoreGivesTheFactoryCalculator) {
    CalcState s;
    s.m_mode = kModeBin;              // whatever was there is replaced
    s.m_stack[0].m_value = 5;
    const WindowSettings window = Load(s);
    EXPECT_EQ(s.m_mode, kModeHex);
    EXPECT_EQ(s.m_wordSize, 16);
    EXPECT_EQ(s.m_wordMask, 0xFFFFu);
    EXPECT_EQ(s.m_complement, kTwosComplement);
    EXPECT_EQ(s.m_flags, 0u);
    EXPECT_TRUE(window.restoreWindows);
    EXPECT_TRUE(window.glueViews);
    EXPECT_FALSE(window.keepOnTop);
    EXPECT_FALSE(window.hideMenu);
    EXPECT_FALSE(window.noCaption);
    EXPECT_FALSE(window.fastExecution);
    EXPECT_TRUE(s.m_customFloatDisplay);
    EXPECT_FALSE(s.m_alwaysOn);
    EXPECT_EQ(s.m_memoryModel, kMemorySeparate);
    EXPECT_TRUE(s.m_stackLift);
    // With no stored image, the stack keeps its 5: only the image restores memory.
    EXPECT_EQ(s.m_stack[0].m_value, 5u);   // no image: the memory is not touched
    EXPECT_TRUE(window.keyClick);
    EXPECT_EQ(window.windowEnd, 8);
    EXPECT_FALSE(window.placement);        // the window stays centred
    EXPECT_EQ(window.viewsOpen, 0u);
    EXPECT_EQ(window.programsFolder, "/default/programs");
    EXPECT_EQ(window.statesFolder, "/default/states");
    EXPECT_FALSE(fs::exists(file));        // reading writes nothing
}

TEST_F(Settings, SaveThenLoadGivesBackTheWholeCalculator) {
    CalcState saved;
    FillSampleState(saved);
    WindowSettings out;
    out.keyClick = false;
    out.keepOnTop = true;
    out.fastExecution = true;
    out.restoreWindows = false;
    out.programsFolder = "/home/ann/Vexlo Programs";
    out.statesFolder = "/home/ann/States";
    out.windowEnd = 24;
    // Negative coordinates must survive the round trip as well.
    out.placement = WindowRect{-1200, 30, -800, 610};
    out.viewsOpen = kViewsOpenStack | kViewsOpenRegisters;
    out.zoomPercent = 175;
    {
        CSettingsStore store(file);
        EXPECT_TRUE(SaveSettings(saved, store, out));
    }
    ASSERT_TRUE(fs::exists(file));

    CalcState loaded;
    const WindowSettings in = Load(loaded);
    ExpectSameModes(saved, loaded);
    // ExpectSameMemory and ExpectSameModes compare every persisted field of the sample state.
    ExpectSameMemory(saved, loaded);
    EXPECT_TRUE(in.keepOnTop);
    EXPECT_TRUE(in.fastExecution);
    EXPECT_FALSE(in.restoreWindows);
    EXPECT_FALSE(in.hideMenu);
    EXPECT_EQ(loaded.m_alwaysOn, true);
    EXPECT_EQ(loaded.m_customFloatDisplay, saved.m_customFloatDisplay);
    EXPECT_EQ(in.keyClick, false);
    EXPECT_EQ(in.programsFolder, out.programsFolder);
    EXPECT_EQ(in.statesFolder, out.statesFolder);
    EXPECT_EQ(in.windowEnd, 24);
    EXPECT_EQ(in.placement, out.placement);
    EXPECT_EQ(in.viewsOpen, out.viewsOpen);
    EXPECT_EQ(in.zoomPercent, 175);
}

TEST_F(Settings, TheWebSiteIsReadButNeverWritten) {
    CalcState s;
    {
        CSettingsStore store(file);
        WindowSettings window;
        window.webSite = "https://built.in/default";
        LoadSettings(s, store, window);
        EXPECT_EQ(window.webSite, "https://built.in/default");   // nothing stored: the default stays
        SaveSettings(s, store, window);
    }
    EXPECT_EQ(ReadBytes(file).find("Web Site"), std::string::npos);   // the default is not pinned in the file
    {
        CSettingsStore store(file);
        CSettingsKey key(store);
        key.Open(kRoot + "\\Options", SettingsAccess::kReadWrite);
        key.WriteString("Web Site", "https://mirror.example/vexlo");
    }
    {
        CSettingsStore store(file);
        WindowSettings window;
        window.webSite = "https://built.in/default";
        LoadSettings(s, store, window);
        EXPECT_EQ(window.webSite, "https://mirror.example/vexlo");
        // Changing the window's copy does not change the file, so the next load still gives the
        // value written by hand.
        window.webSite = "https://changed.example/";   // the window's copy is not saved back
        SaveSettings(s, store, window);
    }
    WindowSettings window;
    CSettingsStore store(file);
    LoadSettings(s, store, window);
    EXPECT_EQ(window.webSite, "https://mirror.example/vexlo");
}

TEST_F(Settings, AFailedSaveIsReportedAndChangesNothing) {
    WriteBytes(folder / "plain", "a file, not a folder");
    // The parent of the settings path is a regular file, so the folder cannot be created.
    // SaveSettings returns false, and that file keeps its text.
    CSettingsStore store(folder / "plain" / "settings.ini");
    CalcState s;
    EXPECT_FALSE(SaveSettings(s, store, WindowSettings{}));
    EXPECT_EQ(ReadBytes(folder / "plain"), "a file, not a folder");
}

TEST_F(Settings, OptionsAreWrittenInTheirOwnOrder) {
    CalcState s;
    {
        CSettingsStore store(file);
        SaveSettings(s, store, WindowSettings{});
    }
    const std::string text = ReadBytes(file);
    const char* order[] = {"\"Keep OnTop\"", "\"Hide Menu\"", "\"Always On\"", "\"Restore Windows\"",
                           "\"Glue Views\"", "\"Display Custom Float\"", "\"No Caption\"", "\"Fast Execution\"",
                           "\"Memory Model\"", "\"KeyClick\"", "\"Programs Folder\"", "\"States Folder\"",
                           "[Software\\Marbleway\\Vexlo\\2.0\\View]", "\"Views Open\"",
                           "[Software\\Marbleway\\Vexlo\\2.0\\State]", "\"Number Mode\"", "\"Float Mode\"",
                           "\"Internal Memory\""};
    std::size_t at = 0;
    // Each name is searched from where the previous one was found, so a missing name or one out of
    // order fails the assertion.
    for (const char* name : order) {
        const std::size_t found = text.find(name, at);
        ASSERT_NE(found, std::string::npos) << name << " missing or out of order";
        at = found;
    }
    // A default WindowSettings has no placement, and none is written.
    EXPECT_EQ(text.find("\"Placement\""), std::string::npos);   // no rectangle known
}

TEST_F(Settings, TheMemoryImageHasItsFixedLayout) {
    CalcState s;
    FillSampleState(s);
    s.m_program.m_code[0] = 7;   // line 000 is always stored as 0
    const MemoryImage image = BuildMemoryImage(s);
    const uint8_t* b = image.data();
    EXPECT_EQ(GetLe32(b), 6824u);
    EXPECT_EQ(GetLe32(b + 4), 1002u);
    EXPECT_EQ(GetLe32(b + 8), 4u);
    EXPECT_EQ(GetLe32(b + 12), 10u);
    EXPECT_EQ(GetLe64(b + 16), 0u);
    EXPECT_EQ(GetLe64(b + 24), s.m_stack[0].m_value);
    EXPECT_EQ(GetLe64(b + 72), s.m_stack[3].m_value);
    EXPECT_EQ(GetLe64(b + 88), s.m_lastX.m_value);
    EXPECT_EQ(GetLe64(b + 96), 0u);
    EXPECT_EQ(GetLe64(b + 104), 15u);
    EXPECT_EQ(GetLe64(b + 112), s.m_index.m_value);
    EXPECT_EQ(GetLe64(b + 120), 0u);
    EXPECT_EQ(GetLe64(b + 120 + 16 + 8), s.m_registers[1].m_value);
    EXPECT_EQ(GetLe64(b + 120 + 405 * 16 + 8), s.m_registers[405].m_value);
    EXPECT_EQ(b[6616], 0);
    EXPECT_EQ(b[6617], 123);
    EXPECT_EQ(b[6626], 122);
    EXPECT_EQ(GetLe32(b + 6820), 0u);
}

TEST_F(Settings, ALayout1001ImageRestoresWithoutTheExtension) {
    MemoryImage image{};
    uint8_t* b = image.data();
    PutLe32(b, 6816);
    PutLe32(b + 4, 1001);
    PutLe32(b + 8, 2);
    PutLe32(b + 12, 3);
    PutLe64(b + 24, 0xAAAA);         // X
    PutLe64(b + 88, 0xBBBB);         // LastX
    PutLe64(b + 104, 0xFFFFFFFFFFFFFFFFull);   // I
    PutLe64(b + 112 + 8, 0xCCCC);    // register 0
    PutLe64(b + 112 + 405 * 16 + 8, 0xDDDD);
    b[6608 + 1] = 58;
    b[6608 + 2] = 59;
    b[6608 + 3] = 61;
    PutImage(image, 6816);

    CalcState s;
    s.m_index.m_extension = 15;
    Load(s);
    EXPECT_EQ(s.m_stack[0].m_value, 0xAAAAu);
    EXPECT_EQ(s.m_lastX.m_value, 0xBBBBu);
    EXPECT_EQ(s.m_index.m_value, 0xFFFFFFFFFFFFFFFFull);
    // Such an image clears the extension, though the state had 15 before loading.
    EXPECT_EQ(s.m_index.m_extension, 0u);
    EXPECT_EQ(s.m_registers[0].m_value, 0xCCCCu);
    EXPECT_EQ(s.m_registers[405].m_value, 0xDDDDu);
    EXPECT_EQ(s.m_program.m_lastLine, 3);
    EXPECT_EQ(s.m_program.m_line, 2);
    EXPECT_EQ(s.m_program.m_code[3], 61);
}

TEST_F(Settings, TheProgramOfAnImageIsCheckedLineByLine) {
    struct Case {
        const char* what;
        int32_t line, lastLine;
        int zeroAt;          // a line whose code is 0 (-1: none)
        int badAt;           // a line whose code names no row (-1: none; -2: line 9 holds 246)
        int expectLine, expectLast;
    };
    const Case cases[] = {
        {"whole program", 7, 20, -1, -1, 7, 20},
        {"code 0 at line 5 ends it", 3, 9, 5, -1, 3, 4},
        {"current line beyond 203", 250, 20, -1, -1, 0, 20},
        {"current line negative", -4, 20, -1, -1, 0, 20},
        {"current line beyond the new last line", 8, 9, 5, -1, 0, 4},
        {"last line beyond 203", 1, 1000, -1, -1, 1, 20},
        {"last line negative", 1, -7, -1, -1, 0, 0},
        {"code 250 becomes the empty row", 2, 20, -1, 6, 2, 5},
        {"the return marker ends the program", 2, 20, -1, -2, 2, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CalcState source;
        for (int n = 1; n <= 20; ++n) source.m_program.m_code[n] = static_cast<uint8_t>(57 + n);
        if (c.zeroAt >= 0) source.m_program.m_code[c.zeroAt] = 0;
        MemoryImage image = BuildMemoryImage(source);
        // The stored line and last line are overwritten after BuildMemoryImage, so a restore must
        // check them against the program itself.
        PutLe32(image.data() + 8, static_cast<uint32_t>(c.line));
        PutLe32(image.data() + 12, static_cast<uint32_t>(c.lastLine));
        if (c.badAt >= 0) image[6616 + c.badAt] = 250;
        if (c.badAt == -2) image[6616 + 9] = 246;

        CalcState s;
        ASSERT_TRUE(RestoreMemoryImage(s, image, kMemoryImageSize));
        EXPECT_EQ(s.m_program.m_line, c.expectLine);
        EXPECT_EQ(s.m_program.m_lastLine, c.expectLast);
        EXPECT_EQ(s.m_program.m_code[0], 0);
        // After any restore, lines past the last line are 0 and lines up to it hold codes below
        // 247.
        for (int n = 1; n <= 203; ++n) {
            if (n > c.expectLast) {
                ASSERT_EQ(s.m_program.m_code[n], 0) << "line " << n;
            } else {
                ASSERT_LT(s.m_program.m_code[n], 247) << "line " << n;
            }
        }
    }
}

TEST_F(Settings, AnImageOfUnknownShapeRestoresNothing) {
    CalcState source;
    source.m_stack[0].m_value = 99;
    struct Case {
        const char* what;
        uint32_t size, version;
        std::size_t stored;
    };
    const Case cases[] = {
        {"version 1003", 6824, 1003, 6824},
        {"size 6816 with version 1002", 6816, 1002, 6824},
        {"version 1001 with size 6824", 6824, 1001, 6824},
        {"truncated value", 6824, 1002, 100},
        {"size 0", 0, 1002, 6824},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each image starts valid and gets one fault: a wrong size or version, or only part of it
        // stored. The restore must fail and leave the fresh stack at 0, not the source's 99.
        MemoryImage image = BuildMemoryImage(source);
        PutLe32(image.data(), c.size);
        PutLe32(image.data() + 4, c.version);
        CalcState s;
        EXPECT_FALSE(RestoreMemoryImage(s, image, c.stored));
        EXPECT_EQ(s.m_stack[0].m_value, 0u);
    }
    // A stored value longer than the image is not read at all.
    std::vector<uint8_t> longer(6825, 0);
    // 6825 bytes is one more than the image. Load ignores the value and keeps the stack's 1.
    PutBytes("State", "Internal Memory", longer.data(), longer.size());
    CalcState s;
    s.m_stack[0].m_value = 1;
    Load(s);
    EXPECT_EQ(s.m_stack[0].m_value, 1u);
}

TEST_F(Settings, TheIndexExtensionKeepsItsFourBits) {
    CalcState source;
    MemoryImage image = BuildMemoryImage(source);
    // The extension word spans 104 to 111. Only the four low bits survive: 0xF7 & 0xF = 7, and the
    // high part becomes 0.
    PutLe32(image.data() + 104, 0xFFFFFFF7u);
    PutLe32(image.data() + 108, 0x12345678u);
    CalcState s;
    ASSERT_TRUE(RestoreMemoryImage(s, image, kMemoryImageSize));
    EXPECT_EQ(s.m_index.m_extension, 7u);
    EXPECT_EQ(s.m_index.m_extensionHigh, 0u);
}

TEST_F(Settings, TheDisplayWindowIsClampedTo8Through64) {
    // Values below 8 give 8 and values above 64 give 64, but 0xFFFFFFFF gives 8, not 64.
    const std::pair<uint32_t, int> cases[] = {{3, 8}, {8, 8}, {24, 24}, {64, 64}, {70, 64}, {0xFFFFFFFF, 8}};
    for (auto [stored, expected] : cases) {
        SCOPED_TRACE(stored);
        PutNumber("State", "CharIDX", stored);
        CalcState s;
        EXPECT_EQ(Load(s).windowEnd, expected);
    }
}

TEST_F(Settings, TheZoomIsAStepFrom100To300OrElse100) {
    {
        CalcState s;
        EXPECT_EQ(Load(s).zoomPercent, 100);   // nothing stored
    }
    // 100, 125 and 300 are kept, while 110, values outside 100 to 300, and nothing stored all give
    // 100.
    const std::pair<uint32_t, int> cases[] = {{100, 100}, {125, 125}, {300, 300}, {75, 100},  {0, 100},
                                              {110, 100}, {325, 100}, {400, 100}, {0xFFFFFFFF, 100}};
    for (auto [stored, expected] : cases) {
        SCOPED_TRACE(stored);
        PutNumber("View", "Zoom", stored);
        CalcState s;
        EXPECT_EQ(Load(s).zoomPercent, expected);
    }
}

TEST_F(Settings, StackLiftIsRestoredOnlyWithAlwaysOn) {
    // A stored disabled stack lift is ignored until Always On is stored as well.
    PutNumber("State", "Stack Enabled", 0);
    {
        CalcState s;
        Load(s);
        EXPECT_TRUE(s.m_stackLift);
    }
    PutNumber("Options", "Always On", 1);
    CalcState s;
    Load(s);
    EXPECT_FALSE(s.m_stackLift);
    EXPECT_TRUE(s.m_alwaysOn);
}

TEST_F(Settings, StoredModesOutOfRangeGiveTheirDefaults) {
    struct Case {
        const char* key;
        const char* name;
        uint32_t value;
    };
    const Case cases[] = {
        {"State", "Number Mode", 0},  {"State", "Number Mode", 7}, {"State", "Number Mode", 0xFFFFFFFF},
        {"State", "Complement", 3},   {"State", "WordSize", 0},    {"State", "WordSize", 65},
        {"State", "Float Digits", 10}, {"Options", "Memory Model", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.value));
        fs::remove(file);
        PutNumber(c.key, c.name, c.value);
        CalcState s;
        // The state starts away from every default, and the file holds only the one bad value, so
        // each mode must come out at its default.
        s.m_mode = kModeOct;
        s.m_complement = kUnsigned;
        s.SetWordSize(5);
        s.m_floatDigits = 4;
        s.m_memoryModel = kMemoryShared;
        Load(s);
        EXPECT_EQ(s.m_mode, kModeHex);
        EXPECT_EQ(s.m_complement, kTwosComplement);
        EXPECT_EQ(s.m_wordSize, 16);
        EXPECT_EQ(s.m_wordMask, 0xFFFFu);
        EXPECT_EQ(s.m_floatDigits, 0);
        EXPECT_EQ(s.m_memoryModel, kMemorySeparate);
    }
    fs::remove(file);
    // Only the six low flag bits are kept: 0xFFFF becomes 0x3F.
    PutNumber("State", "Flags", 0xFFFF);
    CalcState s;
    Load(s);
    EXPECT_EQ(s.m_flags, 0x3Fu);
}

TEST_F(Settings, AValueOfTheWrongTypeGivesTheDefault) {
    {
        CSettingsStore store(file);
        CSettingsKey k(store);
        k.Open(kRoot + "\\State", SettingsAccess::kReadWrite);
        k.WriteString("WordSize", "8");
        const uint8_t eight[4] = {8, 0, 0, 0};
        k.WriteBytes("Complement", eight, 4);
        // Leave then Enter moves from State to its sibling View key.
        k.Leave();
        k.Enter("View");
        const uint8_t shortRect[12] = {};
        // A 12-byte Placement is too short for a rectangle, so none is loaded.
        k.WriteBytes("Placement", shortRect, sizeof shortRect);
    }
    CalcState s;
    s.SetWordSize(32);
    const WindowSettings window = Load(s);
    EXPECT_EQ(s.m_wordSize, 16);
    EXPECT_EQ(s.m_complement, kTwosComplement);
    EXPECT_FALSE(window.placement);
}

TEST_F(Settings, FloatModeIsReadOnlyInFloatMode) {
    struct Case {
        uint32_t mode, floatMode;
        int digits;
        bool sci;
    };
    // Mode 5 reads Float Mode: 99 gives scientific display with 6 digits, 7 gives 7 digits, and an
    // out-of-range 12 keeps the stored 2 digits. In mode 4, Float Mode is not read at all.
    const Case cases[] = {
        {5, 99, 6, true},
        {5, 7, 7, false},
        {5, 12, 2, false},   // out of range: the float digits stay
        {4, 99, 2, false},   // HEX: not read
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + " " + std::to_string(c.floatMode));
        fs::remove(file);
        PutNumber("State", "Number Mode", c.mode);
        PutNumber("State", "Float Digits", 2);
        PutNumber("State", "Float Mode", c.floatMode);
        CalcState s;
        s.m_floatSci = false;
        Load(s);
        EXPECT_EQ(s.m_floatDigits, c.digits);
        EXPECT_EQ(s.m_floatSci, c.sci);
        EXPECT_EQ(s.m_floatActive, c.mode == 5);
    }
}

TEST_F(Settings, TheSeparatorsFollowTheStoredArrangement) {
    PutNumber("State", "System Separator", 0);
    CalcState s;
    Load(s);
    EXPECT_EQ(s.m_pointChar, ',');
    EXPECT_EQ(s.m_separatorChar, '.');
    EXPECT_FALSE(s.m_standardSeparators);
    PutNumber("State", "System Separator", 1);
    // The same state is loaded again, and the second stored arrangement replaces the first.
    Load(s);
    EXPECT_EQ(s.m_pointChar, '.');
    EXPECT_TRUE(s.m_standardSeparators);
}

TEST_F(Settings, ATimedDisplayDoesNotPersistItsTemporaryMode) {
    struct Case {
        int mode, savedMode, expected;
    };
    // A temporary display mode is saved as the mode it came from; with no saved mode, mantissa
    // display saves FLOAT. Float Mode is 99 only when FLOAT is saved with scientific display, and
    // 0 otherwise.
    const Case cases[] = {
        {kModeDec, kModeHex, kModeHex},          // SHOW DEC over HEX
        {kModeMantissa, kModeFloat, kModeFloat}, // CLEAR PREFIX in FLOAT
        {kModeMantissa, 0, kModeFloat},
        {kModeOct, 0, kModeOct},
    };
    for (const Case& c : cases) {
        CalcState s;
        s.m_mode = c.mode;
        s.m_savedMode = c.savedMode;
        s.m_floatSci = true;
        {
            CSettingsStore store(file);
            SaveSettings(s, store, WindowSettings{});
        }
        CSettingsStore store(file);
        CSettingsKey k(store);
        k.Open(kRoot + "\\State", SettingsAccess::kRead);
        EXPECT_EQ(k.ReadNumber("Number Mode", 0), static_cast<uint32_t>(c.expected));
        EXPECT_EQ(k.ReadNumber("Float Mode", 0), c.expected == kModeFloat ? 99u : 0u);
    }
}

// ------------------------------------------------------- the file folders

// HOME and XDG_CONFIG_HOME pointed into a temporary folder for one test,
// and put back afterwards.
class DocumentsFolder : public ::testing::Test {
protected:
    // Each variable is saved as an optional so that an unset variable is told apart from an empty
    // one. HOME then points into the temporary folder, and XDG_CONFIG_HOME is unset, so
    // user-dirs.dirs is looked for in HOME/.config.
    void SetUp() override {
        for (const char* name : {"HOME", "XDG_CONFIG_HOME"}) {
            const char* value = std::getenv(name);
            m_saved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
        }
        fs::create_directories(Home());
        ::setenv("HOME", Home().c_str(), 1);
        ::unsetenv("XDG_CONFIG_HOME");
    }
    void TearDown() override {
        // Each variable goes back to its saved value, or is unset if it was unset before.
        for (const auto& [name, value] : m_saved) value ? (void)::setenv(name, value->c_str(), 1) : (void)::unsetenv(name);
    }

    fs::path Home() const { return folder / "home"; }
    void UserDirs(const fs::path& config, const std::string& text) {
        fs::create_directories(config);
        WriteBytes(config / "user-dirs.dirs", text);
    }

    CTempFolder folder;
    std::vector<std::pair<const char*, std::optional<std::string>>> m_saved;
};

TEST_F(DocumentsFolder, TheDesktopsDocumentsFolderComesFirst) {
    const fs::path other = folder / "elsewhere" / "papers";
    fs::create_directories(other);
    fs::create_directories(Home() / "Dokumente");
    fs::create_directories(Home() / "My \"Docs\"");
    struct Case {
        const char* what;
        std::string userDirs;   // empty: no file
        bool documentsExists;   // $HOME/Documents
        fs::path expected;      // the folder below which Vexlo/... lies
    };
    const std::string header = "# This file is written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n";
    // A documents folder named in user-dirs.dirs is used if it exists and is not the home folder
    // itself. Failing that, HOME/Documents is used if it exists, and then the home folder.
    const Case cases[] = {
        {"no user-dirs file", "", true, Home() / "Documents"},
        {"no user-dirs file, no Documents", "", false, Home()},
        {"below the home folder", header + "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n", true, Home() / "Dokumente"},
        {"an absolute path", header + "XDG_DOCUMENTS_DIR=\"" + other.string() + "/\"\n", true, other},
        {"quoted characters", "XDG_DOCUMENTS_DIR=\"$HOME/My \\\"Docs\\\"\"\n", false, Home() / "My \"Docs\""},
        {"the last line wins", "XDG_DOCUMENTS_DIR=\"$HOME/Gone\"\n  XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n", true,
         Home() / "Dokumente"},
        {"a folder that does not exist", "XDG_DOCUMENTS_DIR=\"$HOME/Gone\"\n", true, Home() / "Documents"},
        {"switched off: the home folder", "XDG_DOCUMENTS_DIR=\"$HOME/\"\n", true, Home() / "Documents"},
        {"commented out", "# XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n", false, Home()},
        {"not quoted", "XDG_DOCUMENTS_DIR=$HOME/Dokumente\n", false, Home()},
        {"relative", "XDG_DOCUMENTS_DIR=\"Dokumente\"\n", false, Home()},
        {"another variable's $HOME prefix", "XDG_DOCUMENTS_DIR=\"$HOMEDIR/Dokumente\"\n", false, Home()},
    };
    for (const Case& c : cases) {
        // Only .config and Documents are reset for each case; Dokumente, My "Docs" and the outside
        // folder stay for all cases.
        fs::remove_all(Home() / ".config");
        fs::remove_all(Home() / "Documents");
        if (!c.userDirs.empty()) UserDirs(Home() / ".config", c.userDirs);
        if (c.documentsExists) fs::create_directories(Home() / "Documents");
        EXPECT_EQ(DefaultProgramsFolder(), (c.expected / "Vexlo" / "Programs").string()) << c.what;
        EXPECT_EQ(DefaultStatesFolder(), (c.expected / "Vexlo" / "States").string()) << c.what;
        WindowSettings window;
        // SetDefaultFolders must give the same folders as the two default functions.
        SetDefaultFolders(window);
        EXPECT_EQ(window.programsFolder, (c.expected / "Vexlo" / "Programs").string()) << c.what;
        EXPECT_EQ(window.statesFolder, (c.expected / "Vexlo" / "States").string()) << c.what;
    }
}

TEST_F(DocumentsFolder, TheUserDirsFileIsReadFromTheConfigurationFolder) {
    fs::create_directories(Home() / "Dokumente");
    const fs::path config = folder / "config";
    UserDirs(config, "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n");
    ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    EXPECT_EQ(DefaultProgramsFolder(), (Home() / "Dokumente" / "Vexlo" / "Programs").string());
    // Not absolute: ignored, as the settings file ignores it.
    ::setenv("XDG_CONFIG_HOME", "config", 1);
    // A relative XDG_CONFIG_HOME falls back to HOME/.config, which holds no user-dirs file here,
    // and no HOME/Documents exists, so the home folder is used. Without HOME, the result is empty.
    EXPECT_EQ(DefaultProgramsFolder(), (Home() / "Vexlo" / "Programs").string());
    ::unsetenv("HOME");
    EXPECT_EQ(DefaultProgramsFolder(), "");
}

}  // namespace
}  // namespace vexlo::testing
