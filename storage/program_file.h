// Program files: the binary ".vxl" form and the text listing.
//
// Binary form: the five bytes "Vexlo", the format byte 1, the count N of code
// bytes (never more than 204 written), then the instruction codes of lines
// 000 to N-1. The reader checks the header, reads at most 7 + 255 bytes
// whatever the file's size, and loads nothing unless the whole body is there
// and every line after 000 holds an instruction (see ProgramCodesToLoad).
//
// Listing: a heading, then one line per program line, "nnn - key codes"
// left-aligned in 15 columns, " | ", the mnemonic. It is read back by
// re-entering the key codes of each numbered line through the program
// recorder, so a listing typed by hand loads as long as each numbered line
// spells one instruction.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "storage/atomic_file.h"
#include "storage/user_messages.h"

namespace vexlo {

class CalcState;

inline constexpr const char* kNotProgramFile = UserMessagePattern(UserMessage::kNotProgramFile);
inline constexpr const char* kInvalidProgramCode = UserMessagePattern(UserMessage::kInvalidProgramCode);
inline constexpr const char* kIncompleteCommand = UserMessagePattern(UserMessage::kIncompleteCommand);

inline constexpr char kProgramMagic[5] = {'V', 'e', 'x', 'l', 'o'};
constexpr uint8_t kProgramFormat = 1;
constexpr std::size_t kProgramHeaderSize = 7;
constexpr std::size_t kMaxProgramFileSize = kProgramHeaderSize + 255;
// A listing is a few kilobytes; anything far larger is not one.
constexpr std::size_t kMaxListingFileSize = 256u << 10;

// ------------------------------------------------------------ binary form

// The codes of a program to load, line 000 first, as program memory must
// hold them: every line after 000 an instruction row (1 to 245). Empty lines
// (code 0) after the last instruction are dropped; an empty line between
// instructions, the return marker 246 or a code above it after line 000
// make the program unusable (nullopt). Line 000 may hold any row.
std::optional<std::vector<uint8_t>> ProgramCodesToLoad(const uint8_t* codes, std::size_t count);

// The file bytes for a program whose lines 000.. hold codes.
std::string EncodeProgramBinary(const uint8_t* codes, int lastLine);

struct DecodedProgram {
    enum Status { kOk, kNotProgram, kShortBody, kBadCode };
    Status status = kOk;
    std::vector<uint8_t> codes;   // at most 204, line 000 first
};
DecodedProgram DecodeProgramBinary(std::string_view bytes);

StorageResult WriteProgramBinary(const CalcState& s, const std::filesystem::path& path,
                                 const WriteOptions& options = {});
// Program memory changes only when the whole file is good.
StorageResult ReadProgramBinary(CalcState& s, const std::filesystem::path& path);

// ---------------------------------------------------------------- listing

// "nnn - " and the line's display code, trimmed. Line 000 holding the empty
// row shows "F" while subroutine returns are pending (returnPending).
std::string ProgramLineText(int line, int code, bool returnPending);
std::string ProgramLineText(const CalcState& s, int line);

// The whole listing text (CR LF line ends); title names the file.
std::string ProgramListingText(const CalcState& s, std::string_view title);
StorageResult WriteProgramListing(const CalcState& s, const std::filesystem::path& path, std::string_view title,
                                  const WriteOptions& options = {});
// The file title of a path: its name without folder and extension.
std::string FileTitle(const std::filesystem::path& path);

// One line of a listing: the number of its first token (nullopt when the
// line has none: headings, rules, blank or foreign lines) and the key codes
// its following tokens spell.
struct ListingLine {
    std::optional<uint32_t> number;
    std::vector<int> keyCodes;
};
ListingLine ParseListingLine(std::string_view line);

// Offers one key code to the program recorder: 0 no match, 1 partial,
// 2 stored, 3 memory full.
using KeyRecorder = std::function<int(int keyCode)>;
// Enters the numbered lines of a listing, in order, through the recorder.
// Stops with the calculator's message at an invalid or unfinished line.
StorageResult EnterListing(std::string_view text, const KeyRecorder& record);

StorageResult ReadProgramListing(CalcState& s, const std::filesystem::path& path);

}  // namespace vexlo
