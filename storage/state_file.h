// State files (".state"): the whole calculator as profile (INI) text, in the
// sections "Vexlo Internal State", "Vexlo Program" and "Vexlo Registers".
//
// Export replaces those three sections of the file and keeps any other
// section; the file is rewritten atomically, so it never holds half a state.
//
// Import reads every value with the current one as its default. A file
// whose number mode, complement, word size, float digits, float display,
// memory model or register count lies outside what the calculator can hold
// is rejected before anything changes. A file without a readable "Code"
// entry (damaged, or with a line after 000 that holds no instruction) fails
// after the modes were applied, leaving program and registers as they were.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string_view>

#include "storage/atomic_file.h"
#include "storage/ini_file.h"
#include "storage/user_messages.h"

namespace vexlo {

class CalcState;

inline constexpr const char* kImportStateFailed = UserMessagePattern(UserMessage::kImportStateFailed);
inline constexpr const char* kExportStateFailed = UserMessagePattern(UserMessage::kExportStateFailed);

inline constexpr const char* kStateSection = "Vexlo Internal State";
inline constexpr const char* kProgramSection = "Vexlo Program";
inline constexpr const char* kRegistersSection = "Vexlo Registers";

// A state file is a few kilobytes; anything far larger is not one.
constexpr std::size_t kMaxStateFileSize = 4u << 20;

// windowEnd is the display window position ("CharIDX"), which the display
// owns rather than the state.
StorageResult ExportStateFile(const CalcState& s, const std::filesystem::path& path, int windowEnd,
                              const WriteOptions& options = {});
// On success windowEnd receives the imported display window position.
StorageResult ImportStateFile(CalcState& s, const std::filesystem::path& path, int& windowEnd);

// The three sections of the state, replacing those in file.
void WriteStateSections(CIniFile& file, const CalcState& s, int windowEnd);
// Import from parsed text; path only names the file in the failure message.
StorageResult ImportStateSections(CalcState& s, const CIniFile& file, int& windowEnd,
                                  const std::filesystem::path& path);

}  // namespace vexlo
