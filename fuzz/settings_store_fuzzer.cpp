// The settings file: any text parsed as the settings store's tree, then the
// whole start-up read from it (options, modes, the memory image, the key
// map).
//
// The first input byte sets up the calculator (bit 1: "Always On" before
// loading); the rest is the file. A file that parses writes out to
// text that parses to the same tree. Loading it leaves every mode in range,
// the window settings within their limits and every key-map entry on its
// own key; saving what was loaded and loading that again gives the same
// calculator. Memory is then divided as at start-up and keys are pressed
// under the keystroke rules.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/keystroke_harness.h"
#include "storage/key_map.h"
#include "storage/settings.h"
#include "storage/settings_store.h"

using namespace vexlo;
using namespace vexlo::fuzz;

// Runs of a loaded program are cut short: what its lines do is the
// keystroke fuzzer's business; here they only show the load left a program
// that runs.
static constexpr int kRunLineCap = 30;

namespace {

bool SameValue(const SettingsValue& a, const SettingsValue& b) { return a.type == b.type && a.data == b.data; }

bool SameTree(const CSettingsStore::Tree& a, const CSettingsStore::Tree& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].path != b[i].path || a[i].values.size() != b[i].values.size()) return false;
        for (std::size_t j = 0; j < a[i].values.size(); ++j)
            if (a[i].values[j].first != b[i].values[j].first || !SameValue(a[i].values[j].second, b[i].values[j].second))
                return false;
    }
    return true;
}

void Fill(CSettingsStore& store, const CSettingsStore::Tree& tree) {
    for (const auto& key : tree) {
        store.CreateKey(key.path);
        for (const auto& [name, value] : key.values) store.Set(key.path, name, value);
    }
}

// Everything LoadSettings sets, as one comparable record.
struct Loaded {
    bool keepOnTop, hideMenu, alwaysOn, restoreWindows, glueViews, noCaption, fastExecution, customFloat;
    int memoryModel, mode, complement, wordSize, floatDigits;
    uint32_t flags;
    bool standardSeparators, stackLift, floatSci;
    MemoryImage image;
    bool keyClick;
    std::string programsFolder, statesFolder;
    int windowEnd;
    bool hasPlacement;
    WindowRect placement;
    uint32_t viewsOpen;
    bool operator==(const Loaded&) const = default;
};

Loaded Take(const CalcState& s, const WindowSettings& w) {
    return Loaded{w.keepOnTop, w.hideMenu, s.m_alwaysOn, w.restoreWindows, w.glueViews, w.noCaption,
                  w.fastExecution, s.m_customFloatDisplay, s.m_memoryModel, PersistentNumberMode(s),
                  s.m_complement, s.m_wordSize, s.m_floatDigits, s.m_flags, s.m_standardSeparators, s.m_stackLift,
                  s.m_mode == kModeFloat && s.m_floatSci, BuildMemoryImage(s), w.keyClick, w.programsFolder,
                  w.statesFolder, w.windowEnd, w.placement.has_value(), w.placement.value_or(WindowRect{}),
                  w.viewsOpen};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size < 1 || size > 64 * 1024) return 0;
    const uint8_t setup = data[0];
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);

    const auto tree = CSettingsStore::ParseTree(text);
    if (!tree) return 0;
    const std::string written = CSettingsStore::SerializeTree(*tree);
    const auto reread = CSettingsStore::ParseTree(written);
    FUZZ_RULE(reread.has_value(), "the written settings do not parse");
    FUZZ_RULE(SameTree(*tree, *reread), "the written settings parse to another tree");

    CSettingsStore store{std::filesystem::path()};
    Fill(store, *tree);
    CKeystrokeHarness h(setup & 2);
    h.runLineCap = kRunLineCap;
    WindowSettings window;
    window.programsFolder = "programs";
    window.statesFolder = "states";
    Loaded loaded;
    {
        std::lock_guard lk(h.state.m_lock);
        CalcState& s = h.state;
        LoadSettings(s, store, window);
        CheckModes(s);
        CheckProgram(s);
        FUZZ_RULE(s.m_program.m_code[0] == 0, "line 000 loaded as " + Num(s.m_program.m_code[0]));
        FUZZ_RULE(window.windowEnd >= 8 && window.windowEnd <= 64, "window " + Num(window.windowEnd));
        FUZZ_RULE(window.programsFolder.size() < CSettingsKey::kMaxStringBytes &&
                      window.statesFolder.size() < CSettingsKey::kMaxStringBytes,
                  "a folder longer than a stored string can be");
        loaded = Take(s, window);
    }
    const KeyMapTable keys = LoadKeyMap(store);
    for (int i = 0; i < kKeyMapEntries; ++i)
        FUZZ_RULE(keys[i].keyIndex == kFactoryKeyMap[i].keyIndex, "key-map entry " + Num(i) + " on another key");

    // Saved and loaded again: the same calculator and window settings.
    {
        CSettingsStore saved{std::filesystem::path()};
        std::lock_guard lk(h.state.m_lock);
        SaveSettings(h.state, saved, window);
        SaveKeyMap(keys, saved);
        CKeystrokeHarness other(setup & 2);
        WindowSettings otherWindow;
        std::lock_guard lk2(other.state.m_lock);
        LoadSettings(other.state, saved, otherWindow);
        FUZZ_RULE(Take(other.state, otherWindow) == loaded, "saved settings load to another calculator");
        FUZZ_RULE(LoadKeyMap(saved) == keys, "a saved key map loads to another map");
    }

    // Start-up divides memory, then the calculator is worked.
    {
        std::lock_guard lk(h.state.m_lock);
        h.state.RecomputeMemory();
        CheckMemoryModel(h.state);
    }
    h.checkNormalForms = false;   // the image holds the stack words as they were stored
    h.Rebase();
    h.PlayTokens("ON ON g R/S SST g SST g R/S 1 + HEX f 0 DEC");
    h.PlayTokens("R/S");
    return 0;
}
