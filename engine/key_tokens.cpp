/*
 * Translates between key indices and the text tokens that spell them. Single characters are
 * decoded directly and longer names are matched without regard to case against a name table, while
 * the reverse direction reads a second table indexed by key index. ParseKeyTokens walks a text,
 * skips white space and '#' comments, passes each token through KeyFromToken and appends the
 * indices, stopping at the first token it cannot read.
 */
#include "engine/key_tokens.h"

#include <array>
#include <cctype>

#include "engine/keys.h"

namespace vexlo {
namespace {

// Pairs a multi-letter spelling with its key index; two entries map to kKeyRollDown, so this table
// is not a one-to-one inverse of kTokens.
struct NamedKey {
    std::string_view name;
    int key;
};

// Multi-letter names, compared case-insensitively.
constexpr std::array<NamedKey, 20> kNamedKeys = {{
    {"CHS", kKeyChs},   {"ENTER", kKeyEnter}, {"ON", kKeyOn},     {"STO", kKeySto},
    {"RCL", kKeyRcl},   {"GSB", kKeyGsb},     {"GTO", kKeyGto},   {"HEX", kKeyHex},
    {"DEC", kKeyDec},   {"OCT", kKeyOct},     {"BIN", kKeyBin},   {"R/S", kKeyRunStop},
    {"SST", kKeySst},   {"RDN", kKeyRollDown}, {"X<>Y", kKeySwap}, {"BSP", kKeyBackspace},
    {"\xC3\xB7", kKeyDivide}, {"\xC3\x97", kKeyMultiply}, {"\xE2\x88\x92", kKeySubtract},
    {"R\xE2\x86\x93", kKeyRollDown},
}};

// Indexed by key index, so its order must follow KeyIndex exactly: entry 16 is "/", 33 is "ENTER",
// 38 is "RCL".
constexpr std::array<std::string_view, kKeyCount> kTokens = {
    "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "A", "B", "C", "D", "E", "F",
    "/", "*", "-", "+", "CHS", ".", "GSB", "GTO", "HEX", "DEC", "OCT", "BIN",
    "R/S", "SST", "RDN", "X<>Y", "BSP", "ENTER", "ON", "f", "g", "STO", "RCL",
};

// The length check comes first; the unsigned char cast keeps bytes above 0x7F, as in the
// multi-byte entries, from reaching toupper as negative values.
bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::toupper(static_cast<unsigned char>(a[i])) !=
            std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

}  // namespace

std::optional<int> KeyFromToken(std::string_view t) {
    // One-character tokens never reach the name table, so case matters here: "C" gives 10 + 2 =
    // 12, "f" is a prefix, and "a" gives nothing.
    if (t.size() == 1) {
        const char c = t[0];
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'A' && c <= 'F') return 10 + (c - 'A');
        switch (c) {
            case 'f': return kKeyPrefixF;
            case 'g': return kKeyPrefixG;
            case '/': return kKeyDivide;
            case '*': return kKeyMultiply;
            case '-': return kKeySubtract;
            case '+': return kKeyAdd;
            case '.': return kKeyDot;
            default: return std::nullopt;
        }
    }
    // The multi-byte sign entries are longer than one char, so they are matched here and not in
    // the switch above.
    for (const auto& named : kNamedKeys)
        if (EqualsIgnoreCase(t, named.name)) return named.key;
    return std::nullopt;
}

std::string_view TokenOfKey(int keyIndex) {
    // An out-of-range index yields an empty view rather than a token.
    return keyIndex >= 0 && keyIndex < kKeyCount ? kTokens[keyIndex] : std::string_view{};
}

// Appends to keys without clearing it, and indices pushed before a failure stay. With "DEC 1 X"
// and firstPosition 1, DEC is position 1, "1" position 2, and X fails with position 3.
bool ParseKeyTokens(std::string_view text, std::vector<int>& keys, KeyTokenError* error,
                    int firstPosition) {
    int position = firstPosition;
    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '#') {
            while (i < text.size() && text[i] != '\n') ++i;
            continue;
        }
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
            continue;
        }
        size_t end = i;
        // A token also ends at '#', so "1#note" reads "1" and then a comment.
        while (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end])) &&
               text[end] != '#')
            ++end;
        const std::string_view token = text.substr(i, end - i);
        const auto key = KeyFromToken(token);
        if (!key) {
            // error may be null; the function then only returns false.
            if (error) {
                error->token = std::string(token);
                error->position = position;
            }
            return false;
        }
        keys.push_back(*key);
        ++position;
        i = end;
    }
    return true;
}

}  // namespace vexlo
