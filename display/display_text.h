// What the LCD says: the display text model, free of any window.
//
// The display text is a byte string drawn into ten cells. A cell takes one
// character, plus the next one too when that is "." or ",". A leading "-"
// lights the separate minus sign instead of a cell. The base letters are
// written "H", "D", "O", "B" (the LCD shows them in lower case).
//
// Building a text only reads the calculator state: showing never changes it.
// (The stack is put in its held form by the engine when it asks for X.)
//
// CDisplayText is not thread-safe by itself: CLcdModel owns one and
// serializes every access with its lock.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "engine/calc_state.h"
#include "engine/host.h"

namespace vexlo {

// Annunciators in drawing order.
enum Annunciator : int {
    kAnnUser = 0, kAnnF, kAnnG, kAnnBegin, kAnnOverflow /* "G" */, kAnnCarry /* "C" */,
    kAnnRad, kAnnDmy, kAnnPrgm,
};
constexpr int kAnnunciatorCount = 9;
inline constexpr const char* kAnnunciatorNames[kAnnunciatorCount] = {
    "USER", "f", "g", "BEGIN", "G", "C", "RAD", "D.MY", "PRGM"};

constexpr int kDisplayCells = 10;

// Everything the X text of an integer or floating-point mode is built from
// (not a number being keyed in FLOAT mode, whose text is the entry's own).
// Small enough to copy per operation where a text nobody sees is put off.
struct XTextInputs {
    uint64_t x = 0;
    uint64_t wordMask = 0;
    int mode = 0;
    int complement = 0;
    int wordSize = 0;
    int floatDigits = 0;
    bool floatSci = false;
    bool floatActive = false;
    bool leadingZeros = false;
    char point = '.';
    char separator = ',';

    static XTextInputs Of(const CalcState& s) {
        XTextInputs in;
        in.x = s.m_stack[0].m_value;
        in.wordMask = s.m_wordMask;
        in.mode = s.m_mode;
        in.complement = s.m_complement;
        in.wordSize = s.m_wordSize;
        in.floatDigits = s.m_floatDigits;
        in.floatSci = s.m_floatSci;
        in.floatActive = s.m_floatActive;
        in.leadingZeros = s.TestFlag(kFlagLeadingZeros);
        in.point = s.m_pointChar;
        in.separator = s.m_separatorChar;
        return in;
    }
};

class CDisplayText {
public:
    std::string text;
    std::string savedText;
    std::string programText;
    std::string runningText = " RUNNING  ";
    int windowEnd = 8;
    bool running = false;
    bool visible = true;
    std::array<bool, kAnnunciatorCount> annunciators{};

    // Performs one update and recomputes the annunciators. Returns true when
    // the caller must blank the display for 100 ms (visible is then false).
    bool Update(DisplayUpdate kind, const CalcState& s);
    void SetWindow(int n);
    void ScrollWindow(int delta);
    // Exchange point and separator characters, reset the window, show X.
    void ToggleSeparators(CalcState& s);
    void RecomputeAnnunciators(const CalcState& s);

    // Text builders.
    std::string BuildXText(const CalcState& s) const;
    // The X text from its inputs, in the window ending at windowEnd.
    static std::string BuildXText(const XTextInputs& in, int windowEnd);
    static std::string IntegerNumberText(const CalcState& s, uint64_t v);  // no window, no letter
    static std::string WindowText(const std::string& number, int minDigits, char letter, int windowEnd);
    static std::string FloatText(double x, int digits, bool scientific, char point, char separator);
    static std::string MantissaText(double x);
    static std::string MemText(const CalcState& s);
    static std::string StatusText(const CalcState& s);
    static std::string ErrorText(int error);
    static std::string ProgramDisplayText(const CalcState& s);

    // Cells as the LCD draws them: the minus sign and up to ten pieces of one
    // or two characters. Used by the renderer and by tests.
    struct Cells {
        bool minus = false;
        std::array<std::string, kDisplayCells> pieces;
    };
    static Cells SplitCells(const std::string& shown);
};

}  // namespace vexlo
