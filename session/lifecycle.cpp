#include "session/lifecycle.h"

#include <algorithm>
#include <cctype>
#include <mutex>
#include <string>

#include "engine/calc_state.h"
#include "storage/program_file.h"
#include "storage/settings_store.h"
#include "storage/state_file.h"

namespace vexlo {

namespace {

constexpr int kFirstWindowEnd = 8;   // the rightmost eight digits
constexpr int kLastWindowEnd = 64;

}  // namespace

void SetDisplayWindowEnd(CalcState& s, int windowEnd) {
    std::lock_guard lock(s.m_lock);
    s.ResetWindow();
    s.ScrollWindow(std::clamp(windowEnd, kFirstWindowEnd, kLastWindowEnd) - kFirstWindowEnd);
}

void StartCalculator(CalcState& s, CSettingsStore* store, WindowSettings& window) {
    // 1. The options, the modes and the memory image.
    if (store != nullptr) LoadSettings(s, *store, window);
    {
        std::lock_guard lock(s.m_lock);
        // 2. Program and registers share the memory by the program's length,
        //    the word size and the memory model; the division is not stored.
        s.RecomputeMemory();
        // 3. The word mask of the loaded word size. The registers come from
        //    the image already cut for that size: nothing is repacked.
        s.SetWordSize(s.m_wordSize);
    }
    // 4. The display window where it was left.
    SetDisplayWindowEnd(s, window.windowEnd);
}

void SwitchOnAtStart(CalcState& s, bool switchOn) {
    std::lock_guard lock(s.m_lock);
    if ((switchOn || s.m_alwaysOn) && !s.m_on) s.PressOn();
}

bool CloseCalculator(CalcState& s, CSettingsStore& store, const WindowSettings& window) {
    // A run ends and program mode is left before anything is saved.
    s.Shutdown();
    return SaveSettings(s, store, window);
}

StorageResult ImportState(CalcState& s, const std::filesystem::path& path, int& windowEnd) {
    int imported = windowEnd;
    const StorageResult result = ImportStateFile(s, path, imported);
    // The modes (the display window among them) may have been applied
    // before a later part of the file failed: the display follows whatever
    // the state now holds.
    windowEnd = imported;
    SetDisplayWindowEnd(s, windowEnd);
    std::lock_guard lock(s.m_lock);
    if (s.m_on) s.Refresh();
    return result;
}

ProgramFormat ProgramFormatOf(const std::filesystem::path& path) {
    std::string ext = path.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext == ".vxl" ? ProgramFormat::kBinary : ProgramFormat::kListing;
}

StorageResult LoadProgram(CalcState& s, const std::filesystem::path& path, ProgramFormat format) {
    return format == ProgramFormat::kBinary ? ReadProgramBinary(s, path) : ReadProgramListing(s, path);
}

StorageResult SaveProgram(const CalcState& s, const std::filesystem::path& path, ProgramFormat format,
                          const WriteOptions& options) {
    return format == ProgramFormat::kBinary ? WriteProgramBinary(s, path, options)
                                            : WriteProgramListing(s, path, FileTitle(path), options);
}

}  // namespace vexlo
