/*
 * Turns the calculator's state and LCD snapshot into text. It makes a one-line readable form of
 * the display with its lit annunciators, and a JSON report of the display, mode, stack, registers
 * and program listing. JsonObject and StringArray lay out nested JSON with two blanks per level,
 * and every string passes through JsonQuote, so the report is ASCII only. Utf8FromLatin1 and
 * Printable are byte-level helpers for re-encoding Latin-1 and for showing control bytes.
 */
#include "session/state_report.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "display/display_text.h"
#include "display/register_text.h"
#include "display/stack_snapshot.h"
#include "engine/calc_state.h"
#include "storage/program_file.h"

namespace vexlo {
namespace {

constexpr int kBaseLetterCell = kDisplayCells - 1;   // the window text's last cell
std::string TrimRight(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

// Always 16 upper-case hex digits: 255 gives "0x00000000000000FF".
std::string Word(uint64_t v) {
    char buffer[24];
    std::snprintf(buffer, sizeof buffer, "0x%016" PRIX64, v);
    return buffer;
}

std::string Bool(bool b) { return b ? "true" : "false"; }

// A small writer for the report: members in the order they are added, two
// blanks of indentation per level.
class JsonObject {
public:
    explicit JsonObject(int depth) : m_depth(depth) {}
    // Raw takes value as finished JSON text, which is how nested objects and arrays go in
    // unquoted. Members keep the order they were added in, and duplicate names are not checked.
    void Raw(std::string_view name, std::string value) { m_members.emplace_back(std::string(name), std::move(value)); }
    void String(std::string_view name, std::string_view value) { Raw(name, JsonQuote(value)); }
    void Number(std::string_view name, long long value) { Raw(name, std::to_string(value)); }
    void Flag(std::string_view name, bool value) { Raw(name, Bool(value)); }

    // At depth 1 with members a and b: "{", then each member on its own line indented 4 blanks
    // with a comma between them, then "}" indented 2 blanks. The opening brace gets no indentation
    // because it follows the member's name.
    std::string Text() const {
        if (m_members.empty()) return "{}";
        const std::string inner(static_cast<size_t>(m_depth + 1) * 2, ' ');
        std::string out = "{\n";
        for (size_t i = 0; i < m_members.size(); ++i) {
            out += inner + JsonQuote(m_members[i].first) + ": " + m_members[i].second;
            out += i + 1 < m_members.size() ? ",\n" : "\n";
        }
        out += std::string(static_cast<size_t>(m_depth) * 2, ' ') + "}";
        return out;
    }

private:
    int m_depth;
    std::vector<std::pair<std::string, std::string>> m_members;
};

// A JSON array of strings: on one line when short, else one per line.
std::string StringArray(const std::vector<std::string>& items, int depth, bool oneLine) {
    // oneLine gives ["a", "b"]. Otherwise each item goes on its own line indented (depth+1)*2
    // blanks, with the closing bracket indented depth*2. An empty list is [] either way.
    if (items.empty()) return "[]";
    std::string out = "[";
    const std::string inner(static_cast<size_t>(depth + 1) * 2, ' ');
    for (size_t i = 0; i < items.size(); ++i) {
        if (oneLine) {
            if (i > 0) out += ", ";
        } else {
            out += (i > 0 ? ",\n" : "\n") + inner;
        }
        out += JsonQuote(items[i]);
    }
    if (!oneLine) out += "\n" + std::string(static_cast<size_t>(depth) * 2, ' ');
    return out + "]";
}

}  // namespace

std::string ReadableDisplay(const std::string& text) {
    const CDisplayText::Cells cells = CDisplayText::SplitCells(text);
    std::string shown;
    for (int i = 0; i < kDisplayCells; ++i) {
        std::string piece = cells.pieces[static_cast<size_t>(i)];
        // An empty cell becomes a blank, so every cell keeps its place until the trim below.
        if (piece.empty()) piece = " ";
        // The base letter: the LCD draws H, D, O and B as h, d, o and b.
        if (i == kBaseLetterCell && (piece[0] == 'H' || piece[0] == 'D' || piece[0] == 'O' || piece[0] == 'B'))
            piece[0] = static_cast<char>(piece[0] - 'A' + 'a');
        shown += piece;
    }
    // Blanks are trimmed at both ends, so an all-blank display yields an empty string. The minus
    // sign is put right in front of what is left, not at its own cell.
    const size_t first = shown.find_first_not_of(' ');
    shown = first == std::string::npos ? std::string() : TrimRight(shown.substr(first));
    return cells.minus ? "-" + shown : shown;
}

std::string HumanLine(const CLcdModel::Snapshot& snapshot) {
    std::string line = ReadableDisplay(snapshot.text);
    std::string lit;
    for (int a = 0; a < kAnnunciatorCount; ++a) {
        if (!snapshot.annunciators[static_cast<size_t>(a)]) continue;
        if (!lit.empty()) lit += ' ';
        lit += kAnnunciatorNames[a];
    }
    // With display text "12" and two lit annunciators named A and B, the line is "12  [A B]"; a
    // blank display gives "[A B]".
    if (!lit.empty()) line += (line.empty() ? "[" : "  [") + lit + "]";
    return line;
}

std::string JsonReport(const CalcState& s, const CLcdModel::Snapshot& snapshot) {
    JsonObject root(0);
    root.String("display", snapshot.text);
    std::vector<std::string> lit;
    for (int a = 0; a < kAnnunciatorCount; ++a)
        if (snapshot.annunciators[static_cast<size_t>(a)]) lit.emplace_back(kAnnunciatorNames[a]);
    root.Raw("annunciators", StringArray(lit, 1, true));
    root.Flag("on", s.m_on);
    root.Number("error", s.m_error);
    root.Number("mode", s.m_mode);
    root.Number("complement", s.m_complement);
    root.Number("wordSize", s.m_wordSize);
    root.Number("flags", s.m_flags);
    root.Flag("stackLift", s.m_stackLift);
    root.Number("floatDigits", s.m_floatDigits);
    root.Flag("floatSci", s.m_floatSci);

    // The texts as the stack view shows them (a float being keyed is X
    // already); the words as the registers hold them.
    const StackSnapshot view = TakeStackSnapshot(s);
    const std::pair<const char*, uint64_t> texts[] = {
        {"x", view.x}, {"y", view.y}, {"z", view.z}, {"t", view.t}, {"lastX", view.lastX},
    };
    for (const auto& [name, value] : texts) root.String(name, StackValueText(view, value));
    const std::pair<const char*, uint64_t> words[] = {
        {"xWord", s.m_stack[0].m_value}, {"yWord", s.m_stack[1].m_value}, {"zWord", s.m_stack[2].m_value},
        {"tWord", s.m_stack[3].m_value}, {"lastXWord", s.m_lastX.m_value},
    };
    for (const auto& [name, value] : words) root.String(name, Word(value));

    root.String("i", StackIndexText(s, view));
    root.String("iWord", Word(s.m_index.m_value));
    root.Number("iExtension", s.m_index.m_extension);
    root.String("mem", view.mem);
    root.String("status", view.status);
    root.Number("registerCount", s.m_registerCount);

    JsonObject registers(1);
    // Clamping keeps an m_registerCount outside 0..kRegisterPoolSize from indexing past
    // m_registers. Only non-zero registers are listed, keyed by their number as a string.
    const int count = std::clamp(s.m_registerCount, 0, kRegisterPoolSize);
    for (int k = 0; k < count; ++k) {
        const uint64_t v = s.m_registers[static_cast<size_t>(k)].m_value;
        if (v != 0) registers.String(std::to_string(k), RegisterText(s, v, s.m_mode, s.m_complement));
    }
    root.Raw("registers", registers.Text());

    JsonObject program(1);
    program.Number("line", s.m_program.m_line);
    program.Number("lastLine", s.m_program.m_lastLine);
    std::vector<std::string> listing;
    const int last = std::clamp(s.m_program.m_lastLine, 0, kMaxLastLine);
    for (int n = 0; n <= last; ++n) listing.push_back(ProgramLineText(s, n));
    program.Raw("listing", StringArray(listing, 2, false));
    root.Raw("program", program.Text());

    root.Flag("running", s.m_program.m_running);
    return root.Text();
}

std::string Utf8FromLatin1(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x80) {
            out += c;
        } else {
            // Each byte of 0x80 or more becomes two bytes: 0xE9 gives 0xC3 (0xC0 | 3) and then
            // 0xA9 (0x80 | 0x29).
            out += static_cast<char>(0xC0 | (u >> 6));
            out += static_cast<char>(0x80 | (u & 0x3F));
        }
    }
    return out;
}

std::string JsonQuote(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out = "\"";
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u < 0x20 || u >= 0x7F) {
            out += "\\u00";
            out += kHex[u >> 4];
            out += kHex[u & 15];
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::string Printable(const std::string& text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        // Only control bytes and DEL are escaped, so a tab becomes \x09; bytes above 0x7F pass
        // through unchanged.
        if (u < 0x20 || u == 0x7F) {
            out += "\\x";
            out += kHex[u >> 4];
            out += kHex[u & 15];
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace vexlo
