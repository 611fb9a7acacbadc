// The PC key map: which PC keystroke presses which calculator key.
//
// 78 entries, two per calculator key (a primary and an alternate), each a
// Windows virtual-key code with accelerator flags. The GUI translates its own
// key events to these virtual-key codes, so stored maps and ".kbc" files stay
// interchangeable between systems.
//
// The stored form of a keystroke is flags x 65536 + key: 196656 is the plain
// key 0 (flags 3, virtual key 0x30); 32 is an unassigned entry.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "storage/atomic_file.h"

namespace vexlo {

class CSettingsStore;

// Accelerator flags (0 = unassigned).
constexpr uint8_t kKeyFlagVirtual = 0x01;   // always set in an assignment
constexpr uint8_t kKeyFlagNoInvert = 0x02;  // always set in an assignment
constexpr uint8_t kKeyFlagShift = 0x04;
constexpr uint8_t kKeyFlagCtrl = 0x08;
constexpr uint8_t kKeyFlagAlt = 0x10;
constexpr uint8_t kKeyFlagsPlain = kKeyFlagVirtual | kKeyFlagNoInvert;   // 3
constexpr uint16_t kUnassignedKey = 0x20;

// Windows virtual-key codes the factory map uses.
namespace vk {
constexpr uint16_t kBack = 0x08, kReturn = 0x0D, kEnd = 0x23, kHome = 0x24, kInsert = 0x2D;
constexpr uint16_t kDigit0 = 0x30, kLetterA = 0x41;
constexpr uint16_t kNumpad0 = 0x60, kMultiply = 0x6A, kAdd = 0x6B, kSeparator = 0x6C, kSubtract = 0x6D,
                   kDecimal = 0x6E, kDivide = 0x6F;
constexpr uint16_t kF1 = 0x70;
constexpr uint16_t kOemPlus = 0xBB, kOemMinus = 0xBD, kOemPeriod = 0xBE, kOem2 = 0xBF;
constexpr uint16_t Letter(char c) { return static_cast<uint16_t>(kLetterA + (c - 'A')); }
constexpr uint16_t Function(int n) { return static_cast<uint16_t>(kF1 + n - 1); }
}  // namespace vk

struct KeyMapEntry {
    uint8_t flags = 0;
    uint16_t key = kUnassignedKey;
    uint16_t keyIndex = 0;   // calculator key index 0..38
    uint32_t nameId = 0;     // string id of the name
    bool operator==(const KeyMapEntry&) const = default;
};

struct FactoryKeyEntry {
    const char* name;       // value name in the store and in ".kbc" files
    uint8_t flags;
    uint16_t key;
    uint16_t keyIndex;
    uint32_t nameId;
};

constexpr int kKeyMapEntries = 78;
using KeyMapTable = std::array<KeyMapEntry, kKeyMapEntries>;

// clang-format off
inline constexpr std::array<FactoryKeyEntry, kKeyMapEntries> kFactoryKeyMap = {{
    {"0",            3, vk::kDigit0 + 0,     0, 17037}, {"0 *",            3, vk::kNumpad0 + 0, 0, 17137},
    {"1",            3, vk::kDigit0 + 1,     1, 17038}, {"1 *",            3, vk::kNumpad0 + 1, 1, 17138},
    {"2",            3, vk::kDigit0 + 2,     2, 17039}, {"2 *",            3, vk::kNumpad0 + 2, 2, 17139},
    {"3",            3, vk::kDigit0 + 3,     3, 17040}, {"3 *",            3, vk::kNumpad0 + 3, 3, 17140},
    {"4",            3, vk::kDigit0 + 4,     4, 17041}, {"4 *",            3, vk::kNumpad0 + 4, 4, 17141},
    {"5",            3, vk::kDigit0 + 5,     5, 17042}, {"5 *",            3, vk::kNumpad0 + 5, 5, 17142},
    {"6",            3, vk::kDigit0 + 6,     6, 17043}, {"6 *",            3, vk::kNumpad0 + 6, 6, 17143},
    {"7",            3, vk::kDigit0 + 7,     7, 17044}, {"7 *",            3, vk::kNumpad0 + 7, 7, 17144},
    {"8",            3, vk::kDigit0 + 8,     8, 17045}, {"8 *",            3, vk::kNumpad0 + 8, 8, 17145},
    {"9",            3, vk::kDigit0 + 9,     9, 17046}, {"9 *",            3, vk::kNumpad0 + 9, 9, 17146},
    {"A",            3, vk::Letter('A'),    10, 17047}, {"A *",            0, kUnassignedKey,  10, 17147},
    {"B",            3, vk::Letter('B'),    11, 17048}, {"B *",            0, kUnassignedKey,  11, 17148},
    {"C",            3, vk::Letter('C'),    12, 17049}, {"C *",            0, kUnassignedKey,  12, 17149},
    {"D",            3, vk::Letter('D'),    13, 17050}, {"D *",            0, kUnassignedKey,  13, 17150},
    {"E",            3, vk::Letter('E'),    14, 17051}, {"E *",            0, kUnassignedKey,  14, 17151},
    {"F",            3, vk::Letter('F'),    15, 17052}, {"F *",            0, kUnassignedKey,  15, 17152},
    {"Divide",       3, vk::kOem2,          16, 17053}, {"Divide *",       3, vk::kDivide,     16, 17153},
    {"Multiply",     7, vk::kDigit0 + 8,    17, 17054}, {"Multiply *",     3, vk::kMultiply,   17, 17154},
    {"Subtract",     3, vk::kOemMinus,      18, 17055}, {"Subtract *",     3, vk::kSubtract,   18, 17155},
    {"Add",          7, vk::kOemPlus,       19, 17056}, {"Add *",          3, vk::kAdd,        19, 17156},
    {"CHS",          3, vk::kEnd,           20, 17057}, {"CHS *",          3, vk::kSeparator,  20, 17157},
    {"Dot",          3, vk::kOemPeriod,     21, 17058}, {"Dot *",          3, vk::kDecimal,    21, 17158},
    {"GSB",          3, vk::Letter('G'),    22, 17059}, {"GSB *",          0, kUnassignedKey,  22, 17159},
    {"GTO",          3, vk::Letter('T'),    23, 17060}, {"GTO *",          0, kUnassignedKey,  23, 17160},
    {"HEX",          3, vk::Letter('H'),    24, 17061}, {"HEX *",          0, kUnassignedKey,  24, 17161},
    {"DEC",          3, vk::Letter('J'),    25, 17062}, {"DEC *",          0, kUnassignedKey,  25, 17162},
    {"OCT",          3, vk::Letter('K'),    26, 17063}, {"OCT *",          0, kUnassignedKey,  26, 17163},
    {"BIN",          3, vk::Letter('L'),    27, 17064}, {"BIN *",          0, kUnassignedKey,  27, 17164},
    {"R/S",          3, vk::Function(3),    28, 17065}, {"R/S *",          0, kUnassignedKey,  28, 17165},
    {"SST",          3, vk::Function(4),    29, 17066}, {"SST *",          0, kUnassignedKey,  29, 17166},
    {"RDn",          3, vk::Letter('R'),    30, 17067}, {"RDn *",          0, kUnassignedKey,  30, 17167},
    {"X~Y",          3, vk::Letter('Y'),    31, 17068}, {"X~Y *",          0, kUnassignedKey,  31, 17168},
    {"BSP",          3, vk::kBack,          32, 17069}, {"BSP *",          0, kUnassignedKey,  32, 17169},
    {"Enter",        3, vk::kReturn,        33, 17070}, {"Enter *",        0, kUnassignedKey,  33, 17170},
    {"ON",           3, vk::Function(2),    34, 17088}, {"ON *",           0, kUnassignedKey,  34, 17107},
    {"F Function",   3, vk::Letter('Z'),    35, 17032}, {"F Function *",   0, kUnassignedKey,  35, 17108},
    {"G Function",   3, vk::Letter('X'),    36, 17033}, {"G Function *",   0, kUnassignedKey,  36, 17109},
    {"STO",          3, vk::kInsert,        37, 17034}, {"STO *",          0, kUnassignedKey,  37, 17110},
    {"RCL",          3, vk::kHome,          38, 17035}, {"RCL *",          0, kUnassignedKey,  38, 17111},
}};
// clang-format on

namespace detail {
constexpr bool SameText(const char* a, const char* b) {
    while (*a != '\0' && *a == *b) ++a, ++b;
    return *a == *b;
}
// Entry 2k is key k's primary, 2k+1 its alternate named primary + " *".
constexpr bool FactoryPairsValid() {
    for (int k = 0; k < kKeyMapEntries / 2; ++k) {
        const FactoryKeyEntry& p = kFactoryKeyMap[2 * k];
        const FactoryKeyEntry& a = kFactoryKeyMap[2 * k + 1];
        if (p.keyIndex != k || a.keyIndex != k) return false;
        const char* n = p.name;
        const char* m = a.name;
        while (*n != '\0' && *n == *m) ++n, ++m;
        if (*n != '\0' || !SameText(m, " *")) return false;
    }
    return true;
}
// Assigned entries carry flags 3 or 7; unassigned ones flags 0 and key 0x20;
// no keystroke is assigned twice.
constexpr bool FactoryKeystrokesValid() {
    for (int i = 0; i < kKeyMapEntries; ++i) {
        const FactoryKeyEntry& e = kFactoryKeyMap[i];
        if (e.flags == 0) {
            if (e.key != kUnassignedKey) return false;
            continue;
        }
        if (e.flags != 3 && e.flags != 7) return false;
        for (int j = i + 1; j < kKeyMapEntries; ++j)
            if (kFactoryKeyMap[j].flags == e.flags && kFactoryKeyMap[j].key == e.key) return false;
    }
    return true;
}
}  // namespace detail

static_assert(kFactoryKeyMap.size() == 78);
static_assert(detail::FactoryPairsValid(), "entries come in primary/alternate pairs, key by key");
static_assert(detail::FactoryKeystrokesValid());
static_assert(kFactoryKeyMap[0].flags * 65536u + kFactoryKeyMap[0].key == 196656u);

KeyMapTable FactoryKeyMap();

constexpr uint32_t StoredKeystroke(uint8_t flags, uint16_t key) { return flags * 65536u + key; }
inline uint32_t StoredKeystroke(const KeyMapEntry& e) { return StoredKeystroke(e.flags, e.key); }
// The entry for a stored keystroke: flags from the bits above the key (one
// byte), the key from the low 16 bits; index and name from the factory entry.
KeyMapEntry EntryFromStored(int entry, uint32_t stored);

// The flags of a keystroke with these modifiers: 3, or 11 with Ctrl, plus 4
// for Shift and 0x10 for Alt.
uint8_t KeystrokeFlags(bool ctrl, bool shift, bool alt);

// The key index of the first entry, in table order, whose key and flags
// match; -1 when none does. Unassigned entries never match.
int LookupKey(const KeyMapTable& table, int virtualKey, bool ctrl, bool shift, bool alt);

// Gives entry a the keystroke (flags, key). If the keystroke is assigned,
// the first other entry in table order that held the same keystroke gets the
// previous keystroke of entry a: the two assignments swap. Returns that
// other entry, or -1.
int AssignKeystroke(KeyMapTable& table, int a, uint8_t flags, uint16_t key);
// Makes entry a unassigned.
void RemoveKeystroke(KeyMapTable& table, int a);

// The name shown for a keystroke: "Ctrl+", "Alt+", "Shift+" for the set
// modifiers, then the key's name ("End", "Num /", "F3", "A", ...).
std::string KeystrokeText(uint8_t flags, uint16_t key);

// The map in the settings store, key "KeyCmdMap" below the root. Values that
// are missing or not a 4-byte number keep the factory keystroke.
KeyMapTable LoadKeyMap(CSettingsStore& store);
void SaveKeyMap(const KeyMapTable& table, CSettingsStore& store);

// ".kbc" files: a profile file with the section "KeyCmdMap", one key per
// entry name, the stored keystroke as an unsigned decimal number.
inline constexpr const char* kKeyMapSection = "KeyCmdMap";
constexpr std::size_t kMaxKeyMapFileSize = 1u << 20;
// Replaces the section in the file (other sections stay).
StorageResult ExportKeyMapFile(const KeyMapTable& table, const std::filesystem::path& path);
// Imports into table, entry by entry in order, resolving conflicts as
// editing does; a missing key gives the factory keystroke, a value that is
// not a number reads as 0 (unassigned). table is unchanged on failure.
StorageResult ImportKeyMapFile(KeyMapTable& table, const std::filesystem::path& path);
// The import on already-read text.
void ImportKeyMapText(KeyMapTable& table, std::string_view text);

}  // namespace vexlo
