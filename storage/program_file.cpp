/*
 * Saves program memory to disk and loads it back, in two forms: a compact binary file and a
 * readable text listing. For the binary form, EncodeProgramBinary builds the bytes, and
 * DecodeProgramBinary checks the header and body length and validates the codes through
 * ProgramCodesToLoad. Only after all of that succeeds does ReadProgramBinary lock the state, clear
 * the program and insert each line. For the listing, ProgramListingText builds one row per line
 * from ProgramLineText and the instruction table. Reading parses each line with ParseListingLine
 * and feeds its key codes through EnterListing into CalcState::RecordKey, so the recorder decides
 * what each line means.
 */
#include "storage/program_file.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <utility>

#include "engine/calc_state.h"
#include "engine/instruction_table.h"
#include "engine/keys.h"

namespace vexlo {

namespace {

// Printed once below the column heading and once after the last program row.
constexpr const char* kListingRule = " =================================";
// Left column width: ListingRow pads shorter text with spaces, so "000 - " (6 chars) gets 9
// spaces; longer text is not cut and pushes the bar right.
constexpr int kCodeColumnWidth = 15;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Strips only spaces and tabs from both ends; other characters, including CR, stay.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

// Accepts both letter cases; returns -1 for any non-hex character, which ParseListingLine uses as
// its test.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

bool IsDecimal(char c) { return c >= '0' && c <= '9'; }

// " %-15s | %s" and CR LF.
std::string ListingRow(std::string_view left, std::string_view right) {
    // The leading space indents every row, matching the heading and the rule line.
    std::string row = " ";
    row += left;
    if (left.size() < kCodeColumnWidth) row.append(kCodeColumnWidth - left.size(), ' ');
    row += " | ";
    row += right;
    row += "\r\n";
    return row;
}

// Clamps so that loops over m_code stay in bounds even if m_lastLine holds a value outside
// 0..kMaxLastLine.
int LastLineOf(const CalcState& s) { return std::clamp(s.m_program.m_lastLine, 0, kMaxLastLine); }

// The key code of the decimal-point key, which a leading "." stands for.
constexpr int kDotKeyCode = KeyCode(kKeyDot);
// Fails the build if the key table ever gives the decimal-point key another code.
static_assert(kDotKeyCode == 48);

}  // namespace

// ------------------------------------------------------------ binary form

std::string EncodeProgramBinary(const uint8_t* codes, int lastLine) {
    const int count = std::clamp(lastLine + 1, 1, kProgramLines);
    // Header: the magic bytes, the format byte, then the count byte, for kProgramHeaderSize bytes
    // in all.
    std::string out(kProgramMagic, sizeof kProgramMagic);
    out += static_cast<char>(kProgramFormat);
    out += static_cast<char>(count);
    out.append(reinterpret_cast<const char*>(codes), static_cast<std::size_t>(count));
    return out;
}

std::optional<std::vector<uint8_t>> ProgramCodesToLoad(const uint8_t* codes, std::size_t count) {
    // Input beyond kProgramLines is ignored. Trimming keeps at least one code, so {0, 12, 5, 0, 0}
    // becomes {0, 12, 5}, and {0, 0} becomes {0}.
    count = std::min<std::size_t>(count, kProgramLines);
    // Empty lines after the last instruction hold nothing to load.
    while (count > 1 && codes[count - 1] == 0) --count;
    std::vector<uint8_t> lines(codes, codes + count);
    for (std::size_t n = 0; n < lines.size(); ++n) {
        const bool valid = n == 0 ? lines[n] < kInstructionRows
                                  : (lines[n] >= 1 && lines[n] <= kLastInstructionRow);
        if (!valid) return std::nullopt;
    }
    return lines;
}

DecodedProgram DecodeProgramBinary(std::string_view bytes) {
    DecodedProgram result;
    // The size is checked first so that bytes[5] (format) and bytes[6] (count) can be read safely.
    if (bytes.size() < kProgramHeaderSize || std::memcmp(bytes.data(), kProgramMagic, sizeof kProgramMagic) != 0 ||
        static_cast<uint8_t>(bytes[5]) != kProgramFormat) {
        result.status = DecodedProgram::kNotProgram;
        return result;
    }
    // The count byte can be 0..255; a count of 0 yields an empty code list, which loads as a
    // cleared program.
    const std::size_t n = static_cast<uint8_t>(bytes[6]);
    // The subtraction cannot underflow because the size is at least the header size. Bytes after
    // the counted body are ignored.
    if (bytes.size() - kProgramHeaderSize < n) {
        result.status = DecodedProgram::kShortBody;
        return result;
    }
    auto lines = ProgramCodesToLoad(reinterpret_cast<const uint8_t*>(bytes.data()) + kProgramHeaderSize, n);
    if (!lines) {
        result.status = DecodedProgram::kBadCode;
        return result;
    }
    result.codes = std::move(*lines);
    return result;
}

StorageResult WriteProgramBinary(const CalcState& s, const std::filesystem::path& path, const WriteOptions& options) {
    std::string bytes;
    {
        // The lock is held only while encoding, so the file write runs without blocking the
        // calculator.
        std::lock_guard lock(s.m_lock);
        bytes = EncodeProgramBinary(s.m_program.m_code.data(), LastLineOf(s));
    }
    return WriteFileAtomically(path, bytes, options);
}

StorageResult ReadProgramBinary(CalcState& s, const std::filesystem::path& path) {
    // Reads at most header plus 255 bytes, so an oversized file is judged only on its first bytes.
    const FileReadResult read = ReadFilePrefix(path, kMaxProgramFileSize);
    if (!read.ok()) return StorageResult::Failure(read.error, "cannot open");
    const DecodedProgram program = DecodeProgramBinary(read.data);
    // One message serves all three decode failures; only the detail text differs.
    const std::string notProgram = FormatText(kNotProgramFile, path.string());
    switch (program.status) {
    case DecodedProgram::kOk:
        break;
    case DecodedProgram::kNotProgram:
        return StorageResult::Failure(notProgram, "bad header");
    case DecodedProgram::kShortBody:
        return StorageResult::Failure(notProgram, "the file ends before all its program codes");
    case DecodedProgram::kBadCode:
        return StorageResult::Failure(notProgram, "a program line holds no instruction");
    }

    // The lock is taken only after decoding succeeded, so a bad file never touches the state.
    std::lock_guard lock(s.m_lock);
    // Clears any half-recorded key sequence before the program is replaced.
    s.m_program.m_matchRow = 0;
    s.m_program.m_matchKeys = 0;
    s.ClearProgram();
    // Stores beyond line 203 are refused by program memory and skipped.
    for (std::size_t i = 0; i < program.codes.size(); ++i) s.InsertLine(static_cast<int>(i), program.codes[i]);
    s.RefreshViews(kViewProgram, -1, s.m_program.m_line);
    return StorageResult::Success();
}

// ---------------------------------------------------------------- listing

std::string ProgramLineText(int line, int code, bool returnPending) {
    char number[8];
    std::snprintf(number, sizeof number, "%03d", std::clamp(line, 0, 999));
    // Shows "F" only for an empty row while returns are pending; otherwise shows the trimmed
    // display code.
    const std::string_view text = (code == 0 && returnPending) ? std::string_view("F")
                                                               : Trim(InstructionAt(code).displayCode);
    return std::string(number) + " - " + std::string(text);
}

std::string ProgramLineText(const CalcState& s, int line) {
    // A line outside program memory yields an empty string instead of an out-of-range read.
    if (line < 0 || line >= kProgramLines) return {};
    // Pending returns show only while the current line is 000; the flag is passed for every row,
    // but only code 0 uses it.
    const bool returnPending = s.m_program.m_line == 0 && s.m_program.m_returnDepth > 0;
    return ProgramLineText(line, s.m_program.m_code[line], returnPending);
}

// Drops the folder and only the last extension: "dir/calc.v2.vxl" gives "calc.v2".
std::string FileTitle(const std::filesystem::path& path) { return path.stem().string(); }

std::string ProgramListingText(const CalcState& s, std::string_view title) {
    // The title goes on one line whatever the file name holds.
    std::string safeTitle(title);
    // Only control bytes are replaced; bytes 0x80 and above pass unchanged, so UTF-8 names
    // survive.
    for (char& c : safeTitle)
        if (static_cast<unsigned char>(c) < 0x20) c = '?';

    std::string out = " Vexlo Program Listing: " + safeTitle + "\r\n\r\n";
    out += ListingRow("Program Code", "Command Text");
    out += std::string(kListingRule) + "\r\n";
    // The heading needs no state, so the lock covers only the reading of program lines.
    std::lock_guard lock(s.m_lock);
    const int last = LastLineOf(s);
    for (int n = 0; n <= last; ++n)
        out += ListingRow(ProgramLineText(s, n), InstructionAt(s.m_program.m_code[n]).mnemonic);
    out += std::string(kListingRule) + "\r\n";
    return out;
}

StorageResult WriteProgramListing(const CalcState& s, const std::filesystem::path& path, std::string_view title,
                                  const WriteOptions& options) {
    return WriteFileAtomically(path, ProgramListingText(s, title), options);
}

ListingLine ParseListingLine(std::string_view line) {
    ListingLine result;
    std::size_t i = 0;

    // The line number: the first token, where spaces and hyphens separate.
    auto isNumberSeparator = [](char c) { return c == ' ' || c == '-'; };
    while (i < line.size() && isNumberSeparator(line[i])) ++i;
    const std::size_t start = i;
    while (i < line.size() && !isNumberSeparator(line[i])) ++i;
    const std::string_view first = line.substr(start, i - start);
    // Headings, rules and blank lines fail this test and return with no number, which EnterListing
    // skips.
    if (first.empty() || !std::all_of(first.begin(), first.end(), IsDecimal)) return result;
    uint64_t number = 0;
    // Saturates at 0xFFFFFFFF, so a huge number never wraps around into a small line number that
    // could match.
    for (char c : first) number = std::min<uint64_t>(number * 10 + static_cast<uint64_t>(c - '0'), 0xFFFFFFFFull);
    result.number = static_cast<uint32_t>(number);

    // Key codes: spaces, hyphens and commas separate; the first token with
    // any other character (the " | " before the mnemonic) ends the line.
    auto isSeparator = [](char c) { return c == ' ' || c == '-' || c == ','; };
    while (true) {
        while (i < line.size() && isSeparator(line[i])) ++i;
        const std::size_t tokenStart = i;
        while (i < line.size() && !isSeparator(line[i])) ++i;
        const std::string_view token = line.substr(tokenStart, i - tokenStart);
        if (token.empty()) break;
        // Any character that is neither hex nor a dot, such as the "|" before the mnemonic, ends
        // the key codes.
        if (!std::all_of(token.begin(), token.end(), [](char c) { return c == '.' || HexDigit(c) >= 0; })) break;

        // Two decimal digits are taken as a key code directly: "42" gives 42. "3F" is not all
        // decimal, so it enters KeyCode(3).
        if (token.size() == 2 && IsDecimal(token[0]) && IsDecimal(token[1])) {
            result.keyCodes.push_back((token[0] - '0') * 10 + (token[1] - '0'));
            continue;
        }
        // A leading "." is the decimal-point key; the next character is one
        // hex digit key; the rest of the token is ignored. Without a hex
        // digit the token enters nothing at all.
        const bool dot = token[0] == '.';
        const std::size_t at = dot ? 1 : 0;
        // A lone "." or a dot followed by a non-hex character enters nothing.
        if (at >= token.size() || HexDigit(token[at]) < 0) continue;
        if (dot) result.keyCodes.push_back(kDotKeyCode);
        result.keyCodes.push_back(KeyCode(HexDigit(token[at])));
    }
    return result;
}

StorageResult EnterListing(std::string_view text, const KeyRecorder& record) {
    // These values follow the KeyRecorder return convention.
    enum Answer { kNoMatch = 0, kPartial = 1, kStored = 2, kFull = 3 };
    // Lines must appear as 000, 001, 002, … in order. A repeated or out-of-order number is skipped
    // without error: after 005 is stored, a second "005" is ignored.
    uint32_t expected = 0;
    // A 1-based count of every text line, headings included, so error messages point at the line
    // in the file.
    long long physical = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        // When the last line has no newline, end equals size and pos passes it, which ends the
        // loop.
        pos = end + 1;
        // Accepts both LF and CR LF line ends.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        ++physical;

        const ListingLine parsed = ParseListingLine(line);
        if (!parsed.number || *parsed.number != expected) continue;
        if (expected == 0) {
            // Line 000 is the top of memory, which no keystroke records into:
            // whatever it shows (an "F" for pending returns) would become an
            // extra line 001, so its tokens are not entered.
            ++expected;
            continue;
        }

        // A numbered line with no key codes keeps kNoMatch and fails as an invalid code.
        int answer = kNoMatch;
        for (int code : parsed.keyCodes) {
            // A number that names no key can match no instruction.
            answer = KeyIndexOf(code) >= 0 ? record(code) : kNoMatch;
            // Stops at the first answer that is not partial. Tokens after a completed instruction
            // are never offered.
            if (answer != kPartial) break;
        }
        // Recorder state is left as it was at the failing line; ReadProgramListing resets it
        // afterwards.
        if (answer == kNoMatch) return StorageResult::Failure(FormatText(kInvalidProgramCode, physical));
        if (answer == kPartial) return StorageResult::Failure(FormatText(kIncompleteCommand, physical));
        ++expected;   // stored, or memory full (the rest is dropped quietly)
    }
    return StorageResult::Success();
}

StorageResult ReadProgramListing(CalcState& s, const std::filesystem::path& path) {
    // Reads at most kMaxListingFileSize bytes.
    const FileReadResult read = ReadFileLimited(path, kMaxListingFileSize);
    if (!read.ok()) return StorageResult::Failure(read.error, "cannot read");

    // The lock is held across the whole entry, because the recorder lambda calls RecordKey on the
    // locked state.
    std::lock_guard lock(s.m_lock);
    s.m_program.m_matchRow = 0;
    s.m_program.m_matchKeys = 0;
    // The program is cleared before entry, so a failure partway leaves the lines entered up to
    // that point.
    s.ClearProgram();
    StorageResult result = EnterListing(read.data, [&](int code) { return s.RecordKey(code); });
    // A line that stopped inside an instruction leaves no half match behind.
    s.m_program.m_matchRow = 0;
    s.m_program.m_matchKeys = 0;
    // Views are refreshed whether entry succeeded or failed.
    s.RefreshViews(kViewProgram, -1, s.m_program.m_line);
    return result;
}

}  // namespace vexlo
