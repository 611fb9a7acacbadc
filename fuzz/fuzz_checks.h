// What must hold in a calculator state after any input was read into it.
//
// Shared by the fuzz targets and the keystroke harness. A broken rule prints
// what broke and aborts, which libFuzzer (and a test) reports as a crash
// with the input that caused it.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

#include "display/display_text.h"
#include "engine/calc_state.h"
#include "engine/instruction_table.h"

namespace vexlo::fuzz {

// Where a broken rule goes. Unset (the fuzz targets): print and abort. A
// test sets its own handler to turn the report into a test failure; the
// checks then go on, so the first report is the one that matters.
using RuleHandler = void (*)(const std::string& report);
inline RuleHandler& BrokenRuleHandler() {
    static RuleHandler handler = nullptr;
    return handler;
}

inline void Broken(const char* file, int line, const char* what, const std::string& detail) {
    const std::string report = std::string(file) + ":" + std::to_string(line) + ": rule broken: " + what + " " + detail;
    if (RuleHandler handler = BrokenRuleHandler()) {
        handler(report);
        return;
    }
    std::fprintf(stderr, "%s\n", report.c_str());
    std::fflush(stderr);
    std::abort();
}

#define FUZZ_RULE(cond, detail) \
    do { \
        if (!(cond)) ::vexlo::fuzz::Broken(__FILE__, __LINE__, #cond, (detail)); \
    } while (0)

inline std::string Num(long long v) { return std::to_string(v); }

// The register count the memory model gives: separate storage always has
// 406 registers; in the shared pool the program takes 7-byte blocks and the
// rest holds registers of (word size + 3) / 4 nibbles.
inline int ExpectedRegisterCount(const CalcState& s) {
    if (s.m_memoryModel != kMemoryShared) return kRegisterPoolSize;
    const int free = 203 - s.m_program.m_lastLine;
    const int p = free % 7;
    const int nibbles = (s.m_wordSize + 3) / 4;
    return (14 * ((free - p) / 7)) / nibbles;
}
inline int ExpectedFreeProgramBytes(const CalcState& s) { return (203 - s.m_program.m_lastLine) % 7; }

// The modes every loader must keep inside what the calculator can hold.
inline void CheckModes(const CalcState& s) {
    FUZZ_RULE(s.m_mode >= kModeBin && s.m_mode <= kModeMantissa, "mode " + Num(s.m_mode));
    FUZZ_RULE(s.m_complement >= kUnsigned && s.m_complement <= kTwosComplement, "complement " + Num(s.m_complement));
    FUZZ_RULE(s.m_wordSize >= 1 && s.m_wordSize <= 64, "word size " + Num(s.m_wordSize));
    const uint64_t mask = s.m_wordSize == 64 ? ~0ull : (1ull << s.m_wordSize) - 1;
    FUZZ_RULE(s.m_wordMask == mask, "word mask for size " + Num(s.m_wordSize));
    FUZZ_RULE(s.m_flags <= 0x3F, "flags " + Num(s.m_flags));
    FUZZ_RULE(s.m_floatDigits >= 0 && s.m_floatDigits <= 9, "float digits " + Num(s.m_floatDigits));
    FUZZ_RULE(s.m_memoryModel == kMemoryShared || s.m_memoryModel == kMemorySeparate,
              "memory model " + Num(s.m_memoryModel));
    FUZZ_RULE(s.m_registerCount >= 0 && s.m_registerCount <= kRegisterPoolSize,
              "register count " + Num(s.m_registerCount));
    FUZZ_RULE(s.m_floatActive == (s.m_mode == kModeFloat || s.m_mode == kModeMantissa), "float registers flag");
    FUZZ_RULE(s.m_standardSeparators == (s.m_pointChar == '.' && s.m_separatorChar == ','), "separators");
    FUZZ_RULE(s.m_index.m_extension <= 15 && s.m_index.m_extensionHigh == 0, "I extension " + Num(s.m_index.m_extension));
}

// Program memory: the last line and the pointer in range, every line an
// instruction row, nothing stored beyond the last line.
inline void CheckProgram(const CalcState& s) {
    const CProgEntry& p = s.m_program;
    FUZZ_RULE(p.m_lastLine >= 0 && p.m_lastLine <= kMaxLastLine, "last line " + Num(p.m_lastLine));
    FUZZ_RULE(p.m_line >= 0 && p.m_line <= p.m_lastLine,
              "line " + Num(p.m_line) + " of " + Num(p.m_lastLine));
    for (int n = 0; n < kProgramLines; ++n) {
        FUZZ_RULE(p.m_code[n] < kInstructionRows, "line " + Num(n) + " code " + Num(p.m_code[n]));
        if (n > p.m_lastLine) FUZZ_RULE(p.m_code[n] == 0, "code beyond the last line at " + Num(n));
    }
    FUZZ_RULE(p.m_returnDepth >= 0 && p.m_returnDepth <= kReturnLevels, "return depth " + Num(p.m_returnDepth));
    FUZZ_RULE(p.m_returnLines[0] == 0, "return line 0");
}

// Registers at or above the count are kept zero.
inline void CheckRegistersAboveCount(const CalcState& s) {
    for (int k = s.m_registerCount; k < kRegisterPoolSize; ++k)
        FUZZ_RULE(s.m_registers[k].m_value == 0, "register " + Num(k) + " above the count " + Num(s.m_registerCount));
}

inline void CheckMemoryModel(const CalcState& s) {
    FUZZ_RULE(s.m_registerCount == ExpectedRegisterCount(s),
              "register count " + Num(s.m_registerCount) + ", the memory model gives " + Num(ExpectedRegisterCount(s)));
    if (s.m_memoryModel == kMemoryShared)
        FUZZ_RULE(s.m_freeProgramBytes == ExpectedFreeProgramBytes(s),
                  "free program bytes " + Num(s.m_freeProgramBytes));
    FUZZ_RULE(s.m_freeProgramBytes >= 0 && s.m_freeProgramBytes <= 6, "free program bytes " + Num(s.m_freeProgramBytes));
    CheckRegistersAboveCount(s);
}

// The text fits the LCD: ten cells, a cell holding one character plus a
// following point or comma, and a leading minus on its own segment.
inline void CheckDisplayFits(const std::string& shown) {
    const CDisplayText::Cells cells = CDisplayText::SplitCells(shown);
    std::string drawn = cells.minus ? "-" : "";
    for (const std::string& piece : cells.pieces) drawn += piece;
    FUZZ_RULE(drawn == shown, "display text \"" + shown + "\" does not fit ten cells");
}

// The normal form of a stack value in an integer mode: sign-extended in DEC
// with one's or two's complement, masked otherwise.
inline uint64_t CanonicalStackValue(const CalcState& s, uint64_t v) {
    const uint64_t masked = v & s.m_wordMask;
    if (!s.IsDecSigned()) return masked;
    const uint64_t half = s.m_wordMask >> 1;
    return masked > half ? (masked | ~half) : masked;
}

inline void CheckStackCanonical(const CalcState& s) {
    static constexpr const char* kNames[] = {"X", "Y", "Z", "T", "LastX"};
    for (int i = 0; i < 5; ++i) {
        const uint64_t v = i < 4 ? s.m_stack[i].m_value : s.m_lastX.m_value;
        const uint64_t c = CanonicalStackValue(s, v);
        if (v != c) {
            char text[160];
            std::snprintf(text, sizeof text, "%s = %016llx, normal form %016llx (mode %d, complement %d, word size %d)",
                          kNames[i], static_cast<unsigned long long>(v), static_cast<unsigned long long>(c), s.m_mode,
                          s.m_complement, s.m_wordSize);
            Broken(__FILE__, __LINE__, "stack value in normal form", text);
            return;
        }
    }
}

}  // namespace vexlo::fuzz
