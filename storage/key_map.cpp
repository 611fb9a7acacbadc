/*
 * Moves the 78-entry key map between its in-memory table, the settings store and ".kbc" profile
 * files, and edits it one keystroke at a time. Every stored form is the StoredKeystroke number,
 * read back through EntryFromStored, which takes the key index and name id from kFactoryKeyMap, so
 * only flags and key come from outside. Editing and importing both go through AssignKeystroke,
 * which swaps a clashing keystroke rather than duplicating it.
 */
#include "storage/key_map.h"

#include <cstdio>

#include "storage/ini_file.h"
#include "storage/settings_store.h"

namespace vexlo {

namespace {

constexpr const char* kKeyMapKey = "KeyCmdMap";

std::string KeyMapKeyPath() { return std::string(kSettingsRoot) + "\\" + kKeyMapKey; }

// Names of keys that have no printable legend of their own. The first group
// are the calculator's fixed names; the rest stand in for the names a
// keyboard layout would give.
struct KeyName {
    uint16_t key;
    const char* name;
};
constexpr KeyName kKeyNames[] = {
    {0x13, "Pause"}, {0x21, "PgUp"}, {0x22, "PgDn"}, {0x23, "End"}, {0x24, "Home"},
    {0x25, "Left"}, {0x26, "Up"}, {0x27, "Right"}, {0x28, "Down"}, {0x2D, "Insert"},
    {0x2E, "Delete"}, {0x6C, "Num Enter"}, {0x6E, "Num ."}, {0x6F, "Num /"}, {0x90, "Num Lock"},
    {0x08, "Backspace"}, {0x09, "Tab"}, {0x0D, "Enter"}, {0x10, "Shift"}, {0x11, "Ctrl"},
    {0x12, "Alt"}, {0x14, "Caps Lock"}, {0x1B, "Esc"}, {0x20, "Space"}, {0x2C, "Print Screen"},
    {0x6A, "Num *"}, {0x6B, "Num +"}, {0x6D, "Num -"}, {0x91, "Scroll Lock"},
    {0xBA, ";"}, {0xBB, "="}, {0xBC, ","}, {0xBD, "-"}, {0xBE, "."}, {0xBF, "/"},
    {0xC0, "`"}, {0xDB, "["}, {0xDC, "\\"}, {0xDD, "]"}, {0xDE, "'"},
};

std::string NameOfKey(uint16_t key) {
    for (const KeyName& k : kKeyNames)
        if (k.key == key) return k.name;
    if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z')) return std::string(1, static_cast<char>(key));
    // Codes 0x60 to 0x69 become "Num 0" to "Num 9", and 0x70 to 0x87 become "F1" to "F24"; for
    // example, 0x72 gives "F3".
    if (key >= vk::kNumpad0 && key <= vk::kNumpad0 + 9) return "Num " + std::to_string(key - vk::kNumpad0);
    if (key >= vk::kF1 && key < vk::kF1 + 24) return "F" + std::to_string(key - vk::kF1 + 1);
    // Any other code shows its hex value: 0xA0 gives "Key A0".
    char text[16];
    std::snprintf(text, sizeof text, "Key %02X", key);
    return text;
}

}  // namespace

KeyMapTable FactoryKeyMap() {
    KeyMapTable table{};
    for (int i = 0; i < kKeyMapEntries; ++i) {
        const FactoryKeyEntry& f = kFactoryKeyMap[i];
        table[i] = KeyMapEntry{f.flags, f.key, f.keyIndex, f.nameId};
    }
    return table;
}

KeyMapEntry EntryFromStored(int entry, uint32_t stored) {
    // The modulo keeps any non-negative entry inside the factory table, so entry 80 uses entry 2.
    const FactoryKeyEntry& f = kFactoryKeyMap[static_cast<std::size_t>(entry) % kKeyMapEntries];
    // Bits 16 to 23 become the flags and higher bits are dropped: 196656 gives flags 3 and key
    // 0x30, and 32 gives flags 0 and key 0x20.
    return KeyMapEntry{static_cast<uint8_t>((stored >> 16) & 0xFF), static_cast<uint16_t>(stored & 0xFFFF), f.keyIndex,
                       f.nameId};
}

uint8_t KeystrokeFlags(bool ctrl, bool shift, bool alt) {
    uint8_t flags = ctrl ? (kKeyFlagsPlain | kKeyFlagCtrl) : kKeyFlagsPlain;
    if (shift) flags |= kKeyFlagShift;
    if (alt) flags |= kKeyFlagAlt;
    return flags;
}

int LookupKey(const KeyMapTable& table, int virtualKey, bool ctrl, bool shift, bool alt) {
    if (virtualKey < 0 || virtualKey > 0xFFFF) return -1;
    const uint8_t flags = KeystrokeFlags(ctrl, shift, alt);
    // Both flags and key must match exactly. The factory Multiply entry, flags 7 with key 0x38, is
    // found for Shift+8 but not for a plain 8.
    for (const KeyMapEntry& e : table)
        if (e.flags != 0 && e.flags == flags && e.key == virtualKey) return e.keyIndex;
    return -1;
}

int AssignKeystroke(KeyMapTable& table, int a, uint8_t flags, uint16_t key) {
    if (a < 0 || a >= kKeyMapEntries) return -1;
    const uint8_t previousFlags = table[a].flags;
    const uint16_t previousKey = table[a].key;
    table[a].flags = flags;
    table[a].key = key;
    if (flags == 0) return -1;
    for (int i = 0; i < kKeyMapEntries; ++i) {
        // Only the first other holder is swapped. If entry a was unassigned before, that holder
        // ends with a's old flags 0 and key.
        if (i == a || table[i].flags != flags || table[i].key != key) continue;
        table[i].flags = previousFlags;
        table[i].key = previousKey;
        return i;
    }
    return -1;
}

void RemoveKeystroke(KeyMapTable& table, int a) {
    if (a < 0 || a >= kKeyMapEntries) return;
    table[a].flags = 0;
    table[a].key = kUnassignedKey;
}

std::string KeystrokeText(uint8_t flags, uint16_t key) {
    std::string text;
    if (flags & kKeyFlagCtrl) text += "Ctrl+";
    if (flags & kKeyFlagAlt) text += "Alt+";
    if (flags & kKeyFlagShift) text += "Shift+";
    if (flags & kKeyFlagVirtual) {
        text += NameOfKey(key);
    } else {
        // Without the virtual flag the low byte is shown as a character, so an unassigned entry
        // (flags 0, key 0x20) shows as a single space.
        text += static_cast<char>(key & 0xFF);
    }
    return text;
}

KeyMapTable LoadKeyMap(CSettingsStore& store) {
    KeyMapTable table{};
    CSettingsKey key(store);
    key.Open(KeyMapKeyPath(), SettingsAccess::kRead);
    for (int i = 0; i < kKeyMapEntries; ++i) {
        const FactoryKeyEntry& f = kFactoryKeyMap[i];
        table[i] = EntryFromStored(i, key.ReadNumber(f.name, StoredKeystroke(f.flags, f.key)));
    }
    return table;
}

void SaveKeyMap(const KeyMapTable& table, CSettingsStore& store) {
    CSettingsKey key(store);
    key.Open(KeyMapKeyPath(), SettingsAccess::kReadWrite);
    for (int i = 0; i < kKeyMapEntries; ++i) key.WriteNumber(kFactoryKeyMap[i].name, StoredKeystroke(table[i]));
}

StorageResult ExportKeyMapFile(const KeyMapTable& table, const std::filesystem::path& path) {
    CIniFile file;
    const FileReadResult existing = ReadFileLimited(path, kMaxKeyMapFileSize);
    if (existing.ok()) {
        file = CIniFile::Parse(existing.data);
    } else if (existing.status != FileReadResult::kNotFound) {
        return StorageResult::Failure(existing.error, "the existing file cannot be read");
    }
    // Deleting first drops stale and duplicate entries. The first Set then appends a fresh section
    // at the end, and the rest append to it in table order, for example "0=196656".
    file.DeleteSection(kKeyMapSection);
    for (int i = 0; i < kKeyMapEntries; ++i)
        file.Set(kKeyMapSection, kFactoryKeyMap[i].name, std::to_string(StoredKeystroke(table[i])));
    return WriteFileAtomically(path, file.Serialize());
}

void ImportKeyMapText(KeyMapTable& table, std::string_view text) {
    const CIniFile file = CIniFile::Parse(text);
    // Entries are imported in table order. An entry already imported can still lose its keystroke
    // to a later one through a swap, and then holds that entry's previous keystroke.
    for (int i = 0; i < kKeyMapEntries; ++i) {
        const FactoryKeyEntry& f = kFactoryKeyMap[i];
        const KeyMapEntry imported =
            EntryFromStored(i, GetProfileInt(file, kKeyMapSection, f.name, StoredKeystroke(f.flags, f.key)));
        // A clashing entry receives this entry's keystroke from before the import.
        AssignKeystroke(table, i, imported.flags, imported.key);
        // AssignKeystroke changes only flags and key, so the index and name id are reset to the
        // factory values here.
        table[i].keyIndex = f.keyIndex;
        table[i].nameId = f.nameId;
    }
}

StorageResult ImportKeyMapFile(KeyMapTable& table, const std::filesystem::path& path) {
    const FileReadResult read = ReadFileLimited(path, kMaxKeyMapFileSize);
    if (!read.ok()) return StorageResult::Failure(read.error, "cannot read");
    ImportKeyMapText(table, read.data);
    return StorageResult::Success();
}

}  // namespace vexlo
