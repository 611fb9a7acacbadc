// The work the desktop app and vexlo-cli do alike on a calculator: the
// start-up from the settings store and the close back into it, importing a
// state file, loading and saving a program. Both call these, so the two can
// never drift apart.
//
// Threads: whoever holds the calculator session's turn (a job), or the
// owner once the session has closed, without holding the state's lock: each
// function takes it itself. None of them waits for anything but the disk,
// except CloseCalculator, which waits up to 3 s for a running program to
// stop.
#pragma once

#include <filesystem>

#include "storage/atomic_file.h"
#include "storage/settings.h"

namespace vexlo {

class CalcState;
class CSettingsStore;

// Brings a fresh state to the calculator the user left, in the start-up
// order: the settings and the memory image are loaded, the memory is
// divided between program and registers (which depends on the program's
// length, the word size and the memory model, and is not stored), the word
// mask follows the loaded word size, and the display window is put where it
// was. Without a store the factory calculator gets the same steps.
// The folders in window are the defaults for their stored values.
void StartCalculator(CalcState& s, CSettingsStore* store, WindowSettings& window);

// The last step of the start-up: "Always On" switches the calculator on
// (switchOn: on in any case, as the command-line tool always is).
void SwitchOnAtStart(CalcState& s, bool switchOn);

// The close: a running program is stopped (waiting up to 3 s), program mode
// is left, and the options and the memory go back to the store with the
// window's own values. True when the store was written.
bool CloseCalculator(CalcState& s, CSettingsStore& store, const WindowSettings& window);

// Puts the display window at windowEnd (8 to 64), the position "CharIDX"
// stores, through the state's host.
void SetDisplayWindowEnd(CalcState& s, int windowEnd);

// Imports a state file and shows its result: the display window moves to
// the imported position and the display is rebuilt while the calculator is
// on, after a failure too (a file that fails after its modes were applied
// must not leave the old mode's text on the display). windowEnd: the
// current position on entry, the position afterwards on return.
StorageResult ImportState(CalcState& s, const std::filesystem::path& path, int& windowEnd);

// The two program file forms.
enum class ProgramFormat { kBinary, kListing };

// The form a file name asks for: ".vxl" in any letter case is the binary
// form, every other name a listing.
ProgramFormat ProgramFormatOf(const std::filesystem::path& path);

StorageResult LoadProgram(CalcState& s, const std::filesystem::path& path, ProgramFormat format);
StorageResult SaveProgram(const CalcState& s, const std::filesystem::path& path, ProgramFormat format,
                          const WriteOptions& options = {});

}  // namespace vexlo
