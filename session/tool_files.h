// The files of one vexlo-cli run (-s, -p before the keys; -o,
// --save-program after them), brought in and written out the same way
// whichever host holds the calculator: the tool's own, or the running
// desktop app that the tool drives over the live link.
//
// Threads: the owner thread of the state, without holding its lock. The
// error texts are the lines vexlo-cli prints on standard error.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "display/lcd_model.h"
#include "storage/atomic_file.h"

namespace vexlo {

class CalcState;

// The tool's name, the first word of every line it prints on standard error.
inline constexpr const char* kToolName = "vexlo-cli";

struct ToolFiles {
    std::optional<std::filesystem::path> stateFile;     // -s
    std::optional<std::filesystem::path> programFile;   // -p
    std::optional<std::filesystem::path> exportState;   // -o
    std::optional<std::filesystem::path> saveProgram;   // --save-program
    // The file-creation mask of the files written: the tool's own (the
    // process's) when not given; the app writing for the tool gives the
    // tool's.
    std::optional<unsigned> creationMask;
};

// "vexlo-cli: " and the message, the detail in brackets, and a newline.
std::string ToolErrorLine(const StorageResult& result);
// The line that says the continuous memory could not be saved, and why.
std::string MemoryNotSavedLine(const StorageResult& problem);

// Loads a program file for the tool: ".vxl" in the binary form, any other
// name as a listing. A file from which no program line can be loaded (not
// a listing at all, or one whose lines are not numbered from 000 on) is
// refused and program memory stays as it was; a listing or binary file of
// an empty program (line 000 alone) is not refused.
StorageResult LoadToolProgram(CalcState& s, const std::filesystem::path& path);

// Before the keys: imports the state file, then loads the program. On
// failure appends the error line to errors and returns false; nothing
// after the failing file is done. windowEnd: the display window position,
// updated by the import.
bool LoadToolFiles(CalcState& s, const ToolFiles& files, int& windowEnd, std::string& errors);

// After the keys: exports the state and saves the program. Each failure
// appends its error line; false when any failed.
bool SaveToolFiles(const CalcState& s, const ToolFiles& files, int windowEnd, std::string& errors);

// What the tool prints for the calculator at the end: the JSON report, the
// display line, or nothing after a trace. Takes the state's lock.
std::string ToolReport(const CalcState& s, const CLcdModel::Snapshot& snapshot, bool json, bool trace);

}  // namespace vexlo
