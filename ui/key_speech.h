// The keys read aloud: for each calculator key, by key index, the name a
// screen reader speaks and its f and g functions in words. Legends that are
// letters stay as printed ("XOR", "DSZ"); signs become words ("DBL divide",
// "x not equal y"), and the f legends under a printed group label carry the
// label ("show HEX", "clear PRGM").
//
// Pure data, free of any window. The words are English; the accessible
// interfaces say them in the user's language (context "KeySpeech"), while
// the legends stay as printed.
#pragma once

#include <QtGlobal>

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
    {kKey0, "0", "MEM", QT_TRANSLATE_NOOP("KeySpeech", "x not equal y"), ""},
    {kKey1, "1", QT_TRANSLATE_NOOP("KeySpeech", "set 1's complement"),
     QT_TRANSLATE_NOOP("KeySpeech", "x less than or equal y"), ""},
    {kKey2, "2", QT_TRANSLATE_NOOP("KeySpeech", "set 2's complement"),
     QT_TRANSLATE_NOOP("KeySpeech", "x less than 0"), ""},
    {kKey3, "3", QT_TRANSLATE_NOOP("KeySpeech", "set unsigned"),
     QT_TRANSLATE_NOOP("KeySpeech", "x greater than y"), ""},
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
    {kKeyDivide, QT_TRANSLATE_NOOP("KeySpeech", "Divide"), "XOR", QT_TRANSLATE_NOOP("KeySpeech", "DBL divide"), ""},
    {kKeyMultiply, QT_TRANSLATE_NOOP("KeySpeech", "Multiply"), "AND",
     QT_TRANSLATE_NOOP("KeySpeech", "DBL multiply"), ""},
    {kKeySubtract, QT_TRANSLATE_NOOP("KeySpeech", "Subtract"), "NOT",
     QT_TRANSLATE_NOOP("KeySpeech", "x greater than 0"), ""},
    {kKeyAdd, QT_TRANSLATE_NOOP("KeySpeech", "Add"), "OR", QT_TRANSLATE_NOOP("KeySpeech", "x equal 0"), ""},
    {kKeyChs, QT_TRANSLATE_NOOP("KeySpeech", "Change sign"), "EEX", QT_TRANSLATE_NOOP("KeySpeech", "x equal y"), ""},
    {kKeyDot, QT_TRANSLATE_NOOP("KeySpeech", "Point"), "STATUS", QT_TRANSLATE_NOOP("KeySpeech", "x not equal 0"), ""},
    {kKeyGsb, QT_TRANSLATE_NOOP("KeySpeech", "Go to subroutine"),
     QT_TRANSLATE_NOOP("KeySpeech", "x exchange (i)"), "RTN", ""},
    {kKeyGto, QT_TRANSLATE_NOOP("KeySpeech", "Go to"), QT_TRANSLATE_NOOP("KeySpeech", "x exchange I"), "LBL", ""},
    {kKeyHex, QT_TRANSLATE_NOOP("KeySpeech", "Hexadecimal"), QT_TRANSLATE_NOOP("KeySpeech", "show HEX"), "DSZ", ""},
    {kKeyDec, QT_TRANSLATE_NOOP("KeySpeech", "Decimal"), QT_TRANSLATE_NOOP("KeySpeech", "show DEC"), "ISZ", ""},
    {kKeyOct, QT_TRANSLATE_NOOP("KeySpeech", "Octal"), QT_TRANSLATE_NOOP("KeySpeech", "show OCT"),
     QT_TRANSLATE_NOOP("KeySpeech", "square root of x"), ""},
    {kKeyBin, QT_TRANSLATE_NOOP("KeySpeech", "Binary"), QT_TRANSLATE_NOOP("KeySpeech", "show BIN"),
     QT_TRANSLATE_NOOP("KeySpeech", "1 over x"), ""},
    {kKeyRunStop, QT_TRANSLATE_NOOP("KeySpeech", "Run/Stop"), "(i)", "P/R", ""},
    {kKeySst, QT_TRANSLATE_NOOP("KeySpeech", "Single step"), "I", "BST", ""},
    {kKeyRollDown, QT_TRANSLATE_NOOP("KeySpeech", "Roll down"), QT_TRANSLATE_NOOP("KeySpeech", "clear PRGM"),
     QT_TRANSLATE_NOOP("KeySpeech", "roll up"), ""},
    {kKeySwap, QT_TRANSLATE_NOOP("KeySpeech", "Exchange x and y"),
     QT_TRANSLATE_NOOP("KeySpeech", "clear REG"), "PSE", ""},
    {kKeyBackspace, QT_TRANSLATE_NOOP("KeySpeech", "Backspace"),
     QT_TRANSLATE_NOOP("KeySpeech", "clear PREFIX"), "CLx", ""},
    {kKeyEnter, QT_TRANSLATE_NOOP("KeySpeech", "Enter"), "WINDOW", "LSTx", ""},
    {kKeyOn, QT_TRANSLATE_NOOP("KeySpeech", "On"), "", "",
     QT_TRANSLATE_NOOP("KeySpeech", "switches the calculator on and off")},
    {kKeyPrefixF, "f", "", "", QT_TRANSLATE_NOOP("KeySpeech", "prefix of the gold functions printed above the keys")},
    {kKeyPrefixG, "g", "", "",
     QT_TRANSLATE_NOOP("KeySpeech", "prefix of the blue functions on the keys' lower fronts")},
    {kKeySto, QT_TRANSLATE_NOOP("KeySpeech", "Store"), "WSIZE", QT_TRANSLATE_NOOP("KeySpeech", "scroll left"), ""},
    {kKeyRcl, QT_TRANSLATE_NOOP("KeySpeech", "Recall"), "FLOAT", QT_TRANSLATE_NOOP("KeySpeech", "scroll right"), ""},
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
