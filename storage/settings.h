// The calculator's continuous memory: options, modes and the whole memory
// image, read from the settings store once at start and written back once
// at close.
//
// What belongs to the calculator's surroundings rather than to the
// calculator (the window's options, the click sound, file-dialog folders,
// display window position, window rectangle, open views, the speed of
// runs) travels in WindowSettings: LoadSettings fills it and the app or the
// tool applies it; they fill it before SaveSettings.
//
// Stored modes out of range are replaced by their defaults (HEX, two's
// complement, word size 16, float digits 0, separate memory); the flag word
// keeps only flags 0 to 5.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "storage/settings_store.h"

namespace vexlo {

class CalcState;

struct WindowRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    bool operator==(const WindowRect&) const = default;
};

// Bits of "Views Open".
constexpr uint32_t kViewsOpenStack = 1u;
constexpr uint32_t kViewsOpenProgram = 2u;
constexpr uint32_t kViewsOpenRegisters = 4u;

// The main window's zoom ("Zoom", in percent): 100 to 300 in steps of 25.
constexpr int kZoomMinPercent = 100;
constexpr int kZoomMaxPercent = 300;
constexpr int kZoomStepPercent = 25;
constexpr bool IsZoomStep(int64_t percent) {
    return percent >= kZoomMinPercent && percent <= kZoomMaxPercent && percent % kZoomStepPercent == 0;
}

struct WindowSettings {
    bool keepOnTop = false;            // "Keep OnTop"
    bool hideMenu = false;             // "Hide Menu"
    bool noCaption = false;            // "No Caption": no title bar (and no menu)
    bool glueViews = true;             // "Glue Views": the views move with the main window
    bool restoreWindows = true;        // "Restore Windows": reopen the views at start
    bool fastExecution = false;        // "Fast Execution": programs run without the 100 ms a line
    bool keyClick = true;              // "KeyClick": open the click device when set
    std::string programsFolder;        // defaults: DefaultProgramsFolder()
    std::string statesFolder;          // defaults: DefaultStatesFolder()
    int windowEnd = 8;                 // "CharIDX": the display window, 8..64
    std::optional<WindowRect> placement;   // "Placement" when stored (16 bytes)
    uint32_t viewsOpen = 0;            // "Views Open" bits
    int zoomPercent = kZoomMinPercent; // "Zoom": a step of 100..300, else 100
    bool switchedOnBefore = false;     // "Switched On": the calculator has been on once; the first start's hint is gone
    std::string webSite;               // "Web Site": read, never written; the default is the built-in address
};

// The user's documents folder followed by Vexlo/Programs and Vexlo/States:
// the documents folder the desktop names (XDG_DOCUMENTS_DIR in
// user-dirs.dirs) when it exists, else $HOME/Documents when that exists,
// else $HOME. Never created here.
std::string DefaultProgramsFolder();
std::string DefaultStatesFolder();
// Both into window's folders, with one look for the documents folder.
void SetDefaultFolders(WindowSettings& window);

// Reads the store into the state and the window settings, in the order the
// calculator always has. Missing or malformed values give defaults; nothing
// is reported. The folders in window are the defaults for their values.
void LoadSettings(CalcState& s, CSettingsStore& store, WindowSettings& window);
// Writes them back and flushes the store. The calculator ignores a failed
// write; the result (true when the file was written) is for logs and tools.
bool SaveSettings(const CalcState& s, CSettingsStore& store, const WindowSettings& window);
// Writes back only what is the calculator's own (its options, modes, the
// display window's position and the memory image) and flushes: the values
// of the surroundings stay in the file as they were. For a save while the
// app runs, on whichever thread holds the calculator's turn.
bool SaveCalculator(const CalcState& s, CSettingsStore& store, int windowEnd);

// The "Internal Memory" image: the stack, LastX, I, the storage registers
// and the program, in layout 1002 (6824 bytes); layout 1001 (6816 bytes,
// I without its extension) is still read.
constexpr std::size_t kMemoryImageSize = 6824;
constexpr uint32_t kMemoryImageVersion = 1002;
constexpr std::size_t kMemoryImageSize1001 = 6816;
constexpr uint32_t kMemoryImageVersion1001 = 1001;

using MemoryImage = std::array<uint8_t, kMemoryImageSize>;
MemoryImage BuildMemoryImage(const CalcState& s);
// Restores the image if its size and version name a known layout; returns
// whether it did. storedLength is the length of the stored value (the rest
// of the buffer is zero).
bool RestoreMemoryImage(CalcState& s, const MemoryImage& image, std::size_t storedLength);

// Sets the number mode as loading does: modes 5 and 6 make the registers
// hold floats; the register view refreshes.
void ApplyNumberMode(CalcState& s, int mode);

// The number mode as it should persist: the mode a timed display returns to
// while one is showing, FLOAT for the mantissa display.
int PersistentNumberMode(const CalcState& s);

}  // namespace vexlo
