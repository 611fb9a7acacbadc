/*
 * Saves and restores the whole calculator as three profile sections and validates an import before
 * changing anything. WriteStateSections builds the sections into a CIniFile. ExportStateFile wraps
 * it with a size-limited read of any existing file and an atomic write. ImportStateFile parses the
 * file and hands it to ImportStateSections, which applies the modes, then the program, then the
 * registers. Both directions hold the state's m_lock, so the calculator cannot change while its
 * state is copied.
 */
#include "storage/state_file.h"

#include <algorithm>
#include <array>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "engine/calc_state.h"
#include "engine/instruction_table.h"
#include "storage/program_file.h"
#include "storage/settings.h"

namespace vexlo {

namespace {

// WriteStateSections zero-fills this block, so bytes after the last stored code are zero. Import
// reads the leading count and caps it at kProgramLines.
constexpr std::size_t kCodeStructSize = 208;   // count, then 204 codes
// A Float Mode value of 0 to 9 is a digit count; only this value means scientific display, and
// RangeProblem rejects any other.
constexpr uint32_t kFloatModeScientific = 99;
// Flags are masked on import rather than range-checked: a stored 0xFF reads back as 0x3F.
constexpr uint32_t kFlagMask = 0x3F;           // flags 0 to 5

// A name's position is its StackCell index: 0 to 3 are the stack, 4 is LastX.
constexpr std::array<const char*, 5> kStackKeys = {"RegisterX", "RegisterY", "RegisterZ", "RegisterT",
                                                   "RegisterLastX"};

std::string Int(int64_t v) { return std::to_string(v); }

// Eight little-endian bytes in profile struct form; import reads them back with GetProfileStruct
// and a size of 8.
std::string Struct64(uint64_t v) {
    uint8_t b[8];
    PutLe64(b, v);
    return EncodeProfileStruct(b, sizeof b);
}

// Import assigns through this reference, so a stack entry read from the file lands straight in its
// cell.
uint64_t& StackCell(CalcState& s, std::size_t i) { return i < 4 ? s.m_stack[i].m_value : s.m_lastX.m_value; }
uint64_t StackCell(const CalcState& s, std::size_t i) { return i < 4 ? s.m_stack[i].m_value : s.m_lastX.m_value; }

// The values of "Vexlo Internal State" that have a range, read up front so
// that a file outside the ranges changes nothing.
struct ImportedModes {
    uint32_t mode, complement, wordSize, flags, floatDigits;
    uint32_t separator, charIdx, stackEnabled;
    // Set only when the imported mode is float; when empty, the float display is left alone.
    std::optional<uint32_t> floatMode;
    uint32_t memoryModel;
    std::optional<uint32_t> maxRegisters;   // absent: the count after loading the program
};

// Names the first entry out of range, with its value; for example a stored word size of 0 gives
// "WordSize 0". Separator, CharIDX and Stack Enabled are not checked: they are treated as
// true/false or clamped later.
std::optional<std::string> RangeProblem(const ImportedModes& m) {
    if (m.mode < kModeBin || m.mode > kModeMantissa) return "Number Mode " + Int(m.mode);
    if (m.complement > kTwosComplement) return "Complement " + Int(m.complement);
    if (m.wordSize < 1 || m.wordSize > 64) return "WordSize " + Int(m.wordSize);
    if (m.floatDigits > 9) return "Float Digits " + Int(m.floatDigits);
    if (m.floatMode && *m.floatMode > 9 && *m.floatMode != kFloatModeScientific)
        return "Float Mode " + Int(*m.floatMode);
    if (m.memoryModel != kMemoryShared && m.memoryModel != kMemorySeparate)
        return "Memory Model " + Int(m.memoryModel);
    if (m.maxRegisters && *m.maxRegisters > kRegisterPoolSize) return "Max Registers " + Int(*m.maxRegisters);
    return std::nullopt;
}

}  // namespace

// Each section is deleted before it is filled, so entries from an earlier export do not linger,
// such as a register that has since become zero.
void WriteStateSections(CIniFile& file, const CalcState& s, int windowEnd) {
    const int mode = PersistentNumberMode(s);
    // 99 for scientific, the digit count for fixed, and 0 outside float mode.
    const uint32_t floatMode =
        mode == kModeFloat ? (s.m_floatSci ? kFloatModeScientific : static_cast<uint32_t>(s.m_floatDigits)) : 0;

    file.DeleteSection(kStateSection);
    file.Set(kStateSection, "Number Mode", Int(mode));
    file.Set(kStateSection, "Complement", Int(s.m_complement));
    file.Set(kStateSection, "WordSize", Int(s.m_wordSize));
    file.Set(kStateSection, "Flags", Int(s.m_flags));
    file.Set(kStateSection, "Float Digits", Int(s.m_floatDigits));
    file.Set(kStateSection, "System Separator", Int(s.m_standardSeparators ? 1 : 0));
    file.Set(kStateSection, "CharIDX", Int(windowEnd));
    file.Set(kStateSection, "Stack Enabled", Int(s.m_stackLift ? 1 : 0));
    file.Set(kStateSection, "Float Mode", Int(floatMode));
    file.Set(kStateSection, "Max Registers", Int(s.m_registerCount));
    file.Set(kStateSection, "Memory Model", Int(s.m_memoryModel));

    file.DeleteSection(kProgramSection);
    // "Program High" keeps the raw value, but the code count uses the clamped one. For example,
    // m_lastLine -1 gives last 0 and a count of 1.
    const int last = std::clamp(s.m_program.m_lastLine, 0, kMaxLastLine);
    file.Set(kProgramSection, "Program High", Int(s.m_program.m_lastLine));
    file.Set(kProgramSection, "Program IP", Int(s.m_program.m_line));
    std::array<uint8_t, kCodeStructSize> code{};
    const uint32_t count = static_cast<uint32_t>(std::min(last + 1, kProgramLines));
    PutLe32(code.data(), count);
    std::copy_n(s.m_program.m_code.begin(), count, code.begin() + 4);
    file.Set(kProgramSection, "Code", EncodeProfileStruct(code.data(), code.size()));

    file.DeleteSection(kRegistersSection);
    file.Set(kRegistersSection, "Max Registers", Int(s.m_registerCount));
    for (std::size_t i = 0; i < kStackKeys.size(); ++i) file.Set(kRegistersSection, kStackKeys[i], Struct64(StackCell(s, i)));
    // Sixteen bytes: the 64-bit value, the 32-bit extension at offset 8, then four zero bytes.
    uint8_t index[16] = {};
    PutLe64(index, s.m_index.m_value);
    PutLe32(index + 8, s.m_index.m_extension);
    file.Set(kRegistersSection, "RegisterIndex", EncodeProfileStruct(index, sizeof index));
    // Bounded by the pool size even if m_registerCount is out of range. Zero registers are
    // skipped, because import clears every register before it reads.
    const int count2 = std::clamp(s.m_registerCount, 0, kRegisterPoolSize);
    for (int i = 0; i < count2; ++i) {
        if (s.m_registers[i].m_value != 0)
            file.Set(kRegistersSection, "Register" + Int(i), Struct64(s.m_registers[i].m_value));
    }
}

StorageResult ExportStateFile(const CalcState& s, const std::filesystem::path& path, int windowEnd,
                              const WriteOptions& options) {
    const std::string failed = FormatText(kExportStateFailed, path.string());
    if (path.empty()) return StorageResult::Failure(failed, "no file name");

    // Other sections of an existing file stay.
    CIniFile file;
    // A missing file starts empty. Any other read error stops before writing, so a file that could
    // not be read is not replaced.
    const FileReadResult existing = ReadFileLimited(path, kMaxStateFileSize);
    if (existing.ok()) {
        file = CIniFile::Parse(existing.data);
    } else if (existing.status != FileReadResult::kNotFound) {
        return StorageResult::Failure(failed, existing.error, existing.error);
    }
    {
        // The lock covers only building the sections; the file write happens after it is released.
        std::lock_guard lock(s.m_lock);
        WriteStateSections(file, s, windowEnd);
    }
    const StorageResult written = WriteFileAtomically(path, file.Serialize(), options);
    if (!written) return StorageResult::Failure(failed, written.message + " (" + written.detail + ")", written.reason);
    return StorageResult::Success();
}

StorageResult ImportStateFile(CalcState& s, const std::filesystem::path& path, int& windowEnd) {
    const FileReadResult read = ReadFileLimited(path, kMaxStateFileSize);
    // The read error serves both as the detail and as the reason.
    if (!read.ok()) return StorageResult::Failure(FormatText(kImportStateFailed, path.string()), read.error, read.error);
    return ImportStateSections(s, CIniFile::Parse(read.data), windowEnd, path);
}

StorageResult ImportStateSections(CalcState& s, const CIniFile& file, int& windowEnd,
                                  const std::filesystem::path& path) {
    const std::string failed = FormatText(kImportStateFailed, path.string());
    std::lock_guard lock(s.m_lock);

    // The current value is the default, so a missing entry leaves its setting as it is.
    auto stateInt = [&](const char* key, uint32_t current) { return GetProfileInt(file, kStateSection, key, current); };
    ImportedModes m{};
    m.mode = stateInt("Number Mode", static_cast<uint32_t>(s.m_mode));
    m.complement = stateInt("Complement", static_cast<uint32_t>(s.m_complement));
    m.wordSize = stateInt("WordSize", static_cast<uint32_t>(s.m_wordSize));
    m.flags = stateInt("Flags", s.m_flags);
    m.floatDigits = stateInt("Float Digits", static_cast<uint32_t>(s.m_floatDigits));
    m.separator = stateInt("System Separator", s.m_standardSeparators ? 1 : 0);
    m.charIdx = stateInt("CharIDX", static_cast<uint32_t>(windowEnd));
    m.stackEnabled = stateInt("Stack Enabled", s.m_stackLift ? 1 : 0);
    // The default for Float Mode is the imported digit count, so a file without it keeps that
    // count as a fixed display.
    if (m.mode == kModeFloat) m.floatMode = stateInt("Float Mode", m.floatDigits);
    m.memoryModel = stateInt("Memory Model", static_cast<uint32_t>(s.m_memoryModel));
    if (const auto text = file.Get(kStateSection, "Max Registers")) m.maxRegisters = ParseProfileInt(*text);
    // Runs before any assignment, so a rejected file leaves the state untouched.
    if (auto problem = RangeProblem(m)) return StorageResult::Failure(failed, "out of range: " + *problem);

    // The modes.
    s.m_complement = static_cast<int>(m.complement);
    s.SetWordSize(static_cast<int>(m.wordSize));
    s.m_flags = m.flags & kFlagMask;
    s.m_floatDigits = static_cast<int>(m.floatDigits);
    ApplyNumberMode(s, static_cast<int>(m.mode));

    // The point and separator characters are swapped only when the stored choice differs from the
    // current one.
    if ((m.separator != 0) != s.m_standardSeparators) {
        std::swap(s.m_pointChar, s.m_separatorChar);
        s.m_standardSeparators = !s.m_standardSeparators;
    }
    // Clamped into 8 to 64: a stored 3 gives 8, 100 gives 64 and 20 stays 20.
    windowEnd = m.charIdx <= 8 ? 8 : (m.charIdx >= 64 ? 64 : static_cast<int>(m.charIdx));
    // With the calculator off, stack lift is always enabled.
    s.m_stackLift = m.stackEnabled != 0 || !s.m_on;
    if (m.floatMode) {
        if (*m.floatMode == kFloatModeScientific) {
            // The scientific display always uses six digits, whatever Float Digits held.
            s.m_floatDigits = 6;
            s.m_floatSci = true;
        } else {
            s.m_floatDigits = static_cast<int>(*m.floatMode);
            s.m_floatSci = false;
            // An exponent being entered is dropped when the display changes to fixed digits.
            if (s.m_entry.m_exponent) s.DropExponentEntry();
        }
    }
    s.m_memoryModel = static_cast<int>(m.memoryModel);

    // The program: without a readable "Code" the import fails here, with
    // program and registers unchanged.
    const uint32_t ip = GetProfileInt(file, kProgramSection, "Program IP", static_cast<uint32_t>(s.m_program.m_line));
    const auto code = GetProfileStruct(file, kProgramSection, "Code", kCodeStructSize);
    if (!code) return StorageResult::Failure(failed, "the Code entry is missing or damaged");
    // Every line after 000 must hold an instruction; empty lines after the
    // last one are dropped.
    const uint32_t count = std::min<uint32_t>(GetLe32(code->data()), kProgramLines);
    const auto lines = ProgramCodesToLoad(code->data() + 4, count);
    if (!lines) return StorageResult::Failure(failed, "the Code entry holds a line without an instruction");

    // Match state is reset before the program is rebuilt line by line.
    s.m_program.m_matchRow = 0;
    s.m_program.m_matchKeys = 0;
    s.ClearProgram();
    for (std::size_t i = 0; i < lines->size(); ++i) s.InsertLine(static_cast<int>(i), (*lines)[i]);
    // An IP past the loaded program is ignored, and the line stays wherever loading left it.
    if (ip < static_cast<uint32_t>(kProgramLines) && ip <= static_cast<uint32_t>(s.m_program.m_lastLine)) {
        s.m_program.m_line = static_cast<int>(ip);
        s.RefreshViews(kViewProgram, -1, s.m_program.m_line);
        s.RefreshProgramDisplay();
    }
    s.RefreshViews(kViewProgram);

    // The registers.
    for (CRegister& r : s.m_registers) r.m_value = 0;
    // The index is cleared along with the registers, so an absent entry reads as zero.
    s.m_index.m_value = 0;
    s.m_index.m_extension = 0;
    s.m_index.m_extensionHigh = 0;
    // Set before the register loop, so that loop covers the imported count, which RangeProblem has
    // already capped at the pool size.
    if (m.maxRegisters) s.m_registerCount = static_cast<int>(*m.maxRegisters);

    for (std::size_t i = 0; i < kStackKeys.size(); ++i) {
        if (const auto v = GetProfileStruct(file, kRegistersSection, kStackKeys[i], 8))
            StackCell(s, i) = GetLe64(v->data());
    }
    // The 16-byte entry is tried first; its extension keeps only the low four bits.
    if (const auto index = GetProfileStruct(file, kRegistersSection, "RegisterIndex", 16)) {
        s.m_index.m_value = GetLe64(index->data());
        s.m_index.m_extension = GetLe32(index->data() + 8) & 0xF;
    } else if (const auto old = GetProfileStruct(file, kRegistersSection, "RegisterIndex", 8)) {
        // The older 8-byte entry: the extension follows from the sign.
        s.SetIndex(GetLe64(old->data()));
    }
    // A missing entry leaves its register at zero, which matches the export skipping zero
    // registers.
    for (int i = 0; i < s.m_registerCount; ++i) {
        if (const auto v = GetProfileStruct(file, kRegistersSection, "Register" + Int(i), 8))
            s.m_registers[i].m_value = GetLe64(v->data());
    }

    // All three views are redrawn together; the display refreshes only when the calculator is on.
    s.RefreshViews(kViewStack | kViewRegisters | kViewProgram);
    if (s.m_on) s.Refresh();
    return StorageResult::Success();
}

}  // namespace vexlo
