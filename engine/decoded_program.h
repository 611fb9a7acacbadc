// Program lines decoded for a run.
//
// A program line holds an instruction-table row, a list of key codes. Keyed,
// each code is looked up to find its key, and a GTO or GSB searches the
// program for its label. A run does that work once instead: the keys of
// every row are worked out here when the program is compiled, and the label
// line of every GTO and GSB when a run starts on a program that has changed.
// The runner then performs the common instructions straight from the decoded
// form, through the same engine operations in the same order as their keys
// (run_lines.cpp).
#pragma once

#include <array>
#include <cstdint>

#include "engine/instruction_table.h"
#include "engine/keys.h"

namespace vexlo {

// How a run performs a row.
enum class LineForm : uint8_t {
    kKeys,            // key by key, as the keypad would
    kPrimary,         // one unshifted key: its primary action
    kShifted,         // f or g, then a key: one executor code
    kShiftedOperand,  // f or g, a key that makes a command wait, its operand
    kPrefixed,        // STO, RCL, GTO or GSB, then keys the sequencer takes
    kGoto,            // GTO and a label key
    kGosub,           // GSB and a label key
    // Shifted forms that a run performs by their own handler:
    kDecrementIndex,  // DSZ (g HEX)
    kIncrementIndex,  // ISZ (g DEC)
    kTest,            // a conditional test (g 0..3, g - + CHS .); test: its comparison
    kReturn,          // RTN (g GSB)
};

struct RowDecoding {
    LineForm form = LineForm::kKeys;
    // The keys pressed for the row: its codes up to the first code that
    // names no key (keying ends the line there).
    uint8_t keyCount = 0;
    std::array<uint8_t, 3> keys{};
    uint16_t code = 0;   // executor code of the shifted forms
    uint8_t test = 0;    // kTest: the comparison CalcState::Test makes
};

namespace detail {

constexpr bool IsPrefixKey(int k) { return k == kKeyOn || k == kKeyPrefixF || k == kKeyPrefixG; }

// The g-shifted keys with a handler of their own (the executor's codes).
constexpr void SpecialiseShifted(RowDecoding& d, int key) {
    if (key == kKeyHex) d.form = LineForm::kDecrementIndex;
    if (key == kKeyDec) d.form = LineForm::kIncrementIndex;
    if (key == kKeyGsb) d.form = LineForm::kReturn;
    // The tests by key: x!=y, x<=y, x<0, x>y on 0..3; x>0, x=0, x=y, x!=0
    // on - + CHS and the point.
    int test = -1;
    if (key >= kKey0 && key <= kKey3) test = key;
    if (key == kKeySubtract) test = 18;
    if (key == kKeyAdd) test = 19;
    if (key == kKeyChs) test = 20;
    if (key == kKeyDot) test = 21;
    if (test >= 0) {
        d.form = LineForm::kTest;
        d.test = static_cast<uint8_t>(test);
    }
}

constexpr RowDecoding DecodeRow(const InstructionRow& row) {
    RowDecoding d;
    for (int i = 0; i < row.keyCount; ++i) {
        const int key = KeyIndexOf(row.keys[static_cast<size_t>(i)]);
        if (key < 0) break;
        d.keys[d.keyCount++] = static_cast<uint8_t>(key);
    }
    if (d.keyCount == 0 || d.keyCount != row.keyCount) return d;
    const int first = d.keys[0];
    const int second = d.keyCount > 1 ? d.keys[1] : -1;
    const int third = d.keyCount > 2 ? d.keys[2] : -1;
    // Keys after the first are pressed as keys; ON, f and g never follow.
    if (IsPrefixKey(second) || IsPrefixKey(third)) return d;
    if (d.keyCount == 1) {
        if (!IsPrefixKey(first)) d.form = LineForm::kPrimary;
        return d;
    }
    if (first == kKeyPrefixF || first == kKeyPrefixG) {
        d.code = static_cast<uint16_t>((first == kKeyPrefixF ? kShiftF : kShiftG) | second);
        d.form = d.keyCount == 2 ? LineForm::kShifted : LineForm::kShiftedOperand;
        if (d.form == LineForm::kShifted && first == kKeyPrefixG) SpecialiseShifted(d, second);
        return d;
    }
    if (first == kKeyGto || first == kKeyGsb) {
        if (d.keyCount == 2 && second <= kKeyF)
            d.form = first == kKeyGto ? LineForm::kGoto : LineForm::kGosub;
        else
            d.form = LineForm::kPrefixed;
        return d;
    }
    if (first == kKeySto || first == kKeyRcl) d.form = LineForm::kPrefixed;
    return d;
}

constexpr std::array<RowDecoding, kInstructionRows> DecodeAllRows() {
    std::array<RowDecoding, kInstructionRows> rows{};
    for (int r = 0; r < kInstructionRows; ++r) rows[static_cast<size_t>(r)] = DecodeRow(kInstructionTable[static_cast<size_t>(r)]);
    return rows;
}

}  // namespace detail

// The decoding of every instruction-table row, by row number.
inline constexpr std::array<RowDecoding, kInstructionRows> kRowDecodings = detail::DecodeAllRows();

static_assert(kRowDecodings[0].keyCount == 0 && kRowDecodings[kReturnMarkerRow].keyCount == 0,
              "the empty row and the return marker press no key");
static_assert(kRowDecodings[61].form == LineForm::kPrimary && kRowDecodings[61].keys[0] == kKeyAdd, "+");
static_assert(kRowDecodings[139].form == LineForm::kDecrementIndex && kRowDecodings[139].code == (kShiftG | kKeyHex),
              "DSZ is g HEX");
static_assert(kRowDecodings[29].form == LineForm::kGoto && kRowDecodings[29].keys[1] == kKeyA, "GTO A");
static_assert(kRowDecodings[12].form == LineForm::kGosub && kRowDecodings[12].keys[1] == kKeyA, "GSB A");
static_assert(kRowDecodings[41].form == LineForm::kPrefixed, "GTO I takes its label from I when it runs");
static_assert(kRowDecodings[86].form == LineForm::kShiftedOperand && kRowDecodings[86].keys[2] == kKey7,
              "f WINDOW 7");
static_assert(kRowDecodings[193].form == LineForm::kPrefixed && kRowDecodings[193].keyCount == 3, "STO . A");

// The label lines of a program's GTO and GSB lines, worked out once for the
// program as it stands.
class CDecodedProgram {
public:
    // Decodes the program unless it is the one decoded last.
    void Update(const std::array<uint8_t, kProgramLines>& code, int lastLine) {
        if (lastLine != m_lastLine || code != m_code) Decode(code, lastLine);
    }
    // The line a GTO or GSB with a label key on this line goes to: the next
    // line after it holding that label, searching on from line 001 past the
    // last line. -1 when there is none (or the line is no such GTO or GSB).
    int LabelLine(int line) const {
        return line >= 0 && line < kProgramLines ? m_labelLine[static_cast<size_t>(line)] : -1;
    }

private:
    void Decode(const std::array<uint8_t, kProgramLines>& code, int lastLine);

    std::array<uint8_t, kProgramLines> m_code{};
    int m_lastLine = -1;
    std::array<int16_t, kProgramLines> m_labelLine{};
};

// The decoding of a stored row; a byte beyond the table reads as the empty row.
inline const RowDecoding& RowDecodingOf(int row) {
    return kRowDecodings[static_cast<size_t>(row >= 0 && row < kInstructionRows ? row : 0)];
}

}  // namespace vexlo
