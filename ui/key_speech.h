// The keys read aloud: for each calculator key, by key index, the name a
// screen reader speaks and its f and g functions in words. Legends that are
// letters stay as printed ("XOR", "DSZ"); signs become words ("DBL divide",
// "x not equal y"), and the f legends under a printed group label carry the
// label ("show HEX", "clear PRGM").
//
// Pure data, free of any window.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "engine/keys.h"

namespace vexlo {

struct KeySpeech {
    int keyIndex;
    std::string_view name;
    std::string_view fWords;   // "" for none
    std::string_view gWords;   // "" for none
    std::string_view role;     // what a key without f and g functions does
};

inline constexpr std::array<KeySpeech, kKeyCount> kKeySpeech = {{
    {kKey0, "0", "MEM", "x not equal y", ""},
    {kKey1, "1", "set 1's complement", "x less than or equal y", ""},
    {kKey2, "2", "set 2's complement", "x less than 0", ""},
    {kKey3, "3", "set unsigned", "x greater than y", ""},
    {kKey4, "4", "SB", "SF", ""},
    {kKey5, "5", "CB", "CF", ""},
    {kKey6, "6", "B?", "F?", ""},
    {kKey7, "7", "MASKL", "#B", ""},
    {kKey8, "8", "MASKR", "ABS", ""},
    {kKey9, "9", "RMD", "DBLR", ""},
    {kKeyA, "A", "SL", "LJ", ""},
    {kKeyB, "B", "SR", "ASR", ""},
    {kKeyC, "C", "RL", "RLC", ""},
    {kKeyD, "D", "RR", "RRC", ""},
    {kKeyE, "E", "RLn", "RLCn", ""},
    {kKeyF, "F", "RRn", "RRCn", ""},
    {kKeyDivide, "Divide", "XOR", "DBL divide", ""},
    {kKeyMultiply, "Multiply", "AND", "DBL multiply", ""},
    {kKeySubtract, "Subtract", "NOT", "x greater than 0", ""},
    {kKeyAdd, "Add", "OR", "x equal 0", ""},
    {kKeyChs, "Change sign", "EEX", "x equal y", ""},
    {kKeyDot, "Point", "STATUS", "x not equal 0", ""},
    {kKeyGsb, "Go to subroutine", "x exchange (i)", "RTN", ""},
    {kKeyGto, "Go to", "x exchange I", "LBL", ""},
    {kKeyHex, "Hexadecimal", "show HEX", "DSZ", ""},
    {kKeyDec, "Decimal", "show DEC", "ISZ", ""},
    {kKeyOct, "Octal", "show OCT", "square root of x", ""},
    {kKeyBin, "Binary", "show BIN", "1 over x", ""},
    {kKeyRunStop, "Run/Stop", "(i)", "P/R", ""},
    {kKeySst, "Single step", "I", "BST", ""},
    {kKeyRollDown, "Roll down", "clear PRGM", "roll up", ""},
    {kKeySwap, "Exchange x and y", "clear REG", "PSE", ""},
    {kKeyBackspace, "Backspace", "clear PREFIX", "CLx", ""},
    {kKeyEnter, "Enter", "WINDOW", "LSTx", ""},
    {kKeyOn, "On", "", "", "switches the calculator on and off"},
    {kKeyPrefixF, "f", "", "", "prefix of the gold functions printed above the keys"},
    {kKeyPrefixG, "g", "", "", "prefix of the blue functions on the keys' lower fronts"},
    {kKeySto, "Store", "WSIZE", "scroll left", ""},
    {kKeyRcl, "Recall", "FLOAT", "scroll right", ""},
}};

// The description a screen reader gives with the name: "f: XOR, g: DBL
// divide", or what a key without shifted functions does.
inline std::string KeySpokenDescription(int keyIndex) {
    if (keyIndex < 0 || keyIndex >= kKeyCount) return {};
    const KeySpeech& k = kKeySpeech[static_cast<std::size_t>(keyIndex)];
    if (k.fWords.empty()) return std::string(k.role);
    return "f: " + std::string(k.fWords) + ", g: " + std::string(k.gWords);
}

namespace key_speech_checks {

// Row n is key index n; every key has a name and either both shifted
// functions or a role; the words are plain ASCII, which every speech
// synthesizer reads.
constexpr bool RowsComplete() {
    for (int i = 0; i < kKeyCount; ++i) {
        const KeySpeech& k = kKeySpeech[static_cast<std::size_t>(i)];
        if (k.keyIndex != i || k.name.empty()) return false;
        if (k.fWords.empty() != k.gWords.empty()) return false;
        if (k.fWords.empty() == k.role.empty()) return false;
        for (std::string_view words : {k.name, k.fWords, k.gWords, k.role})
            for (char c : words)
                if (static_cast<unsigned char>(c) >= 0x80) return false;
    }
    return true;
}

}  // namespace key_speech_checks

static_assert(key_speech_checks::RowsComplete());

}  // namespace vexlo
