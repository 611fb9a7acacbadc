// The PC key map: factory table, lookup, conflict swap, the settings store
// and ".kbc" files.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "engine/keys.h"
#include "storage/ini_file.h"
#include "storage/key_map.h"
#include "storage/settings_store.h"
#include "storage/temp_folder.h"

namespace vexlo::testing {
namespace {

namespace fs = std::filesystem;

// Searches the factory table by entry name, one entry after another. An unknown name records a
// test failure and falls back to entry 0 so that the test can go on.
int EntryNamed(std::string_view name) {
    for (int i = 0; i < kKeyMapEntries; ++i)
        if (name == kFactoryKeyMap[i].name) return i;
    ADD_FAILURE() << "no entry " << name;
    return 0;
}

TEST(KeyMap, TheFactoryMapPressesTheKeysOfTheTable) {
    const KeyMapTable map = FactoryKeyMap();
    struct Case {
        const char* what;
        int vk;
        bool ctrl, shift, alt;
        int keyIndex;
    };
    // LookupKey needs the key code and all three modifiers to match an entry. A match returns that
    // entry's key index and no match returns -1, so Ctrl+3 and Alt+3 miss although plain 3 is
    // mapped.
    const Case cases[] = {
        {"3 on the main keyboard", 0x33, false, false, false, kKey3},
        {"3 on the numeric pad", 0x63, false, false, false, kKey3},
        {"Shift+8 is multiply", 0x38, false, true, false, kKeyMultiply},
        {"8 alone is 8", 0x38, false, false, false, kKey8},
        {"numeric pad Enter is CHS", vk::kSeparator, false, false, false, kKeyChs},
        {"main Enter is ENTER", vk::kReturn, false, false, false, kKeyEnter},
        {"Shift+= is add", vk::kOemPlus, false, true, false, kKeyAdd},
        {"= alone is nothing", vk::kOemPlus, false, false, false, -1},
        {"Ctrl+3 is nothing", 0x33, true, false, false, -1},
        {"Alt+3 is nothing", 0x33, false, false, true, -1},
        {"F2 is ON", vk::Function(2), false, false, false, kKeyOn},
        {"Z is f", vk::Letter('Z'), false, false, false, kKeyPrefixF},
        {"Home is RCL", vk::kHome, false, false, false, kKeyRcl},
        {"space is unassigned", kUnassignedKey, false, false, false, -1},
        {"out of range", 0x12345, false, false, false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(LookupKey(map, c.vk, c.ctrl, c.shift, c.alt), c.keyIndex);
    }
}

TEST(KeyMap, KeystrokesHaveTheirStoredForm) {
    const KeyMapTable map = FactoryKeyMap();
    // A stored keystroke is flags * 65536 + key code. Plain 0 is 3 * 65536 + 0x30 = 196656. An
    // unassigned entry has flags 0 and key kUnassignedKey, which gives 32.
    EXPECT_EQ(StoredKeystroke(map[0]), 196656u);                        // plain 0
    EXPECT_EQ(StoredKeystroke(map[EntryNamed("A *")]), 32u);            // unassigned
    EXPECT_EQ(StoredKeystroke(map[EntryNamed("Multiply")]), 7u * 65536 + 0x38);
    // The flags start at 3 with no modifier. Ctrl adds 8, Shift adds 4 (as the 7 of Multiply
    // shows) and Alt adds 0x10, so all three give 3 + 8 + 4 + 0x10 = 0x1F.
    EXPECT_EQ(KeystrokeFlags(false, false, false), 3);
    EXPECT_EQ(KeystrokeFlags(true, false, false), 11);
    EXPECT_EQ(KeystrokeFlags(true, true, true), 0x1F);
    EXPECT_EQ(KeystrokeFlags(false, false, true), 0x13);
    // From 0x01070041 the key is the low 16 bits, 0x41, and the flags are only the low byte of the
    // upper half, 0x07. The key index and name id come from the entry index, not from the stored
    // value.
    const KeyMapEntry e = EntryFromStored(EntryNamed("GSB"), 0x01070041u);   // flags keep one byte
    EXPECT_EQ(e.flags, 7);
    EXPECT_EQ(e.key, 0x41);
    EXPECT_EQ(e.keyIndex, kKeyGsb);
    EXPECT_EQ(e.nameId, 17059u);
}

TEST(KeyMap, NameIdsFollowTheirRanges) {
    // The starred entries sit at no single offset from the plain ones: 0 and Enter differ by 100,
    // ON by 19 and RCL by 76.
    EXPECT_EQ(kFactoryKeyMap[EntryNamed("0")].nameId, 17037u);
    EXPECT_EQ(kFactoryKeyMap[EntryNamed("Enter")].nameId, 17070u);
    EXPECT_EQ(kFactoryKeyMap[EntryNamed("ON")].nameId, 17088u);
    EXPECT_EQ(kFactoryKeyMap[EntryNamed("F Function")].nameId, 17032u);
    EXPECT_EQ(kFactoryKeyMap[EntryNamed("RCL")].nameId, 17035u);
    EXPECT_EQ(kFactoryKeyMap[EntryNamed("0 *")].nameId, 17137u);
    EXPECT_EQ(kFactoryKeyMap[EntryNamed("Enter *")].nameId, 17170u);
    EXPECT_EQ(kFactoryKeyMap[EntryNamed("ON *")].nameId, 17107u);
    EXPECT_EQ(kFactoryKeyMap[EntryNamed("RCL *")].nameId, 17111u);
}

TEST(KeyMap, AssigningAUsedKeystrokeSwapsTheTwoAssignments) {
    KeyMapTable map = FactoryKeyMap();
    const int gsb = EntryNamed("GSB");
    const int f = EntryNamed("F Function");
    // Z was held by F Function, so AssignKeystroke returns that entry's index and hands it GSB's
    // previous keystroke, plain G.
    EXPECT_EQ(AssignKeystroke(map, gsb, 3, vk::Letter('Z')), f);
    EXPECT_EQ(LookupKey(map, vk::Letter('Z'), false, false, false), kKeyGsb);
    EXPECT_EQ(LookupKey(map, vk::Letter('G'), false, false, false), kKeyPrefixF);
    EXPECT_EQ(map[f].keyIndex, kKeyPrefixF);   // the entry keeps its key and name
    EXPECT_EQ(map[f].nameId, 17032u);

    // A keystroke nobody uses takes nothing from anyone.
    EXPECT_EQ(AssignKeystroke(map, gsb, KeystrokeFlags(false, false, true), vk::Letter('G')), -1);
    EXPECT_EQ(LookupKey(map, vk::Letter('G'), false, false, true), kKeyGsb);
    // Removing makes the entry unassigned.
    RemoveKeystroke(map, gsb);
    // After removal the flags are 0 and the key is kUnassignedKey, so no modifier combination
    // finds the entry.
    EXPECT_EQ(map[gsb].flags, 0);
    EXPECT_EQ(map[gsb].key, kUnassignedKey);
    EXPECT_EQ(LookupKey(map, vk::Letter('G'), false, false, true), -1);
    // The first entry in table order wins a duplicate.
    map[EntryNamed("BSP *")] = KeyMapEntry{3, vk::kHome, kKeyBackspace, 17169};
    EXPECT_EQ(LookupKey(map, vk::kHome, false, false, false), kKeyBackspace);
}

TEST(KeyMap, KeystrokeTextNamesModifiersAndKeys) {
    EXPECT_EQ(KeystrokeText(3, vk::kEnd), "End");
    EXPECT_EQ(KeystrokeText(7, 0x38), "Shift+8");
    EXPECT_EQ(KeystrokeText(0x1F, vk::kDivide), "Ctrl+Alt+Shift+Num /");
    EXPECT_EQ(KeystrokeText(3, vk::kSeparator), "Num Enter");
    EXPECT_EQ(KeystrokeText(3, vk::Function(3)), "F3");
    // The unassigned key code is shown as its own character, a single space.
    EXPECT_EQ(KeystrokeText(0, kUnassignedKey), " ");
}

class KeyMapFiles : public ::testing::Test {
protected:
    CTempFolder folder;
};

TEST_F(KeyMapFiles, TheStoreKeepsTheMapAndIgnoresValuesOfOtherTypes) {
    const fs::path file = folder / "settings.ini";
    KeyMapTable map = FactoryKeyMap();
    AssignKeystroke(map, EntryNamed("GSB"), 11, vk::Letter('Q'));
    {
        // The map is written through one store and read back by a new store on the same file, so
        // it must survive closing the first store.
        CSettingsStore store(file);
        SaveKeyMap(map, store);
    }
    {
        CSettingsStore store(file);
        EXPECT_EQ(LoadKeyMap(store), map);
        CSettingsKey key(store);
        key.Open(std::string(kSettingsRoot) + "\\KeyCmdMap", SettingsAccess::kReadWrite);
        EXPECT_EQ(key.ReadNumber("GSB", 0), 11u * 65536 + 'Q');
        // 720977 is 11 * 65536 + 'Q', the same value as before but written as a string. Together
        // with the byte value for HEX, this checks that a value that is not numeric leaves the
        // factory entry in place.
        key.WriteString("GSB", "720977");
        const uint8_t bytes[4] = {0x41, 0, 3, 0};
        key.WriteBytes("HEX", bytes, 4);
    }
    CSettingsStore store(file);
    const KeyMapTable loaded = LoadKeyMap(store);
    EXPECT_EQ(loaded[EntryNamed("GSB")], FactoryKeyMap()[EntryNamed("GSB")]);
    EXPECT_EQ(loaded[EntryNamed("HEX")], FactoryKeyMap()[EntryNamed("HEX")]);
}

TEST_F(KeyMapFiles, ExportThenImportGivesBackTheSameMap) {
    KeyMapTable map = FactoryKeyMap();
    AssignKeystroke(map, EntryNamed("R/S *"), KeystrokeFlags(true, false, false), vk::Letter('R'));
    RemoveKeystroke(map, EntryNamed("Dot *"));
    const fs::path file = folder / "mine.kbc";
    // Before export the file already holds another section and a stale key in the map section.
    WriteBytes(file, "[Other]\r\nkeep=1\r\n[KeyCmdMap]\r\nstale=5\r\n");
    ASSERT_TRUE(ExportKeyMapFile(map, file));
    const std::string text = ReadBytes(file);
    // Export keeps other sections, rewrites the whole KeyCmdMap section and writes the entries in
    // table order. "0 *" is 3 * 65536 + 0x60 = 196704.
    EXPECT_EQ(text.rfind("[Other]\r\nkeep=1\r\n[KeyCmdMap]\r\n0=196656\r\n0 *=196704\r\n", 0), 0u);
    EXPECT_EQ(text.find("stale"), std::string::npos);
    // A removed entry is written as 32, flags 0 with the unassigned key, the same as the entries
    // that are unassigned in the factory map.
    EXPECT_NE(text.find("\r\nDot *=32\r\n"), std::string::npos);
    EXPECT_NE(text.find("\r\nRCL *=32\r\n"), std::string::npos);

    KeyMapTable imported = FactoryKeyMap();
    ASSERT_TRUE(ImportKeyMapFile(imported, file));
    EXPECT_EQ(imported, map);
}

TEST_F(KeyMapFiles, ImportFillsGapsFromTheFactoryMap) {
    KeyMapTable map = FactoryKeyMap();
    AssignKeystroke(map, EntryNamed("0"), 3, vk::Letter('P'));
    // An empty file gives the factory map.
    ImportKeyMapText(map, "");
    // Import starts from the factory map, so even an empty text undoes the earlier change to "0".
    EXPECT_EQ(map, FactoryKeyMap());
    // A value that is not a number makes the entry unassigned.
    ImportKeyMapText(map, "[keycmdmap]\r\nSST=none\r\n");
    // The section name matches without regard to case. "none" is not a number, so SST becomes
    // unassigned and F4 finds no key, while the entries missing from the text keep their factory
    // keystrokes.
    EXPECT_EQ(map[EntryNamed("SST")].flags, 0);
    EXPECT_EQ(LookupKey(map, vk::Function(4), false, false, false), -1);
    EXPECT_EQ(LookupKey(map, 0x30, false, false, false), kKey0);
    // A file that does not exist makes the import report failure.
    EXPECT_FALSE(ImportKeyMapFile(map, folder / "missing.kbc"));
}

TEST_F(KeyMapFiles, ImportResolvesConflictsAsEditingDoes) {
    // The file gives "1" the keystroke of "0"; "0" itself is missing from the
    // file and keeps its factory keystroke when its turn comes first.
    KeyMapTable map = FactoryKeyMap();
    // Entries are taken in table order. "0" keeps 196656, then "1" is assigned 196656, and the
    // swap gives "0" the old keystroke of "1", 3 * 65536 + 0x31 = 196657.
    ImportKeyMapText(map, "[KeyCmdMap]\r\n1=196656\r\n");
    EXPECT_EQ(LookupKey(map, 0x30, false, false, false), kKey1);
    // Entry "0" was handed the keystroke "1" had before the import.
    EXPECT_EQ(LookupKey(map, 0x31, false, false, false), kKey0);
    EXPECT_EQ(StoredKeystroke(map[0]), 196657u);
}

}  // namespace
}  // namespace vexlo::testing
