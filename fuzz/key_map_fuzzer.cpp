// Key-map files (".kbc"): any text read through ImportKeyMapFile.
//
// The first input byte chooses the map imported over: the factory map, or
// one where a few keystrokes were reassigned as the Keyboard Map dialog
// does. Afterwards every entry still belongs to its calculator key, no
// keystroke presses two keys, every keystroke has a name, and the map
// written out as a file and imported again over the factory map is the same
// map.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_checks.h"
#include "fuzz/fuzz_file.h"
#include "storage/key_map.h"

using namespace vexlo;
using namespace vexlo::fuzz;

namespace {

void CheckMap(const KeyMapTable& table) {
    for (int i = 0; i < kKeyMapEntries; ++i) {
        const KeyMapEntry& e = table[i];
        FUZZ_RULE(e.keyIndex == kFactoryKeyMap[i].keyIndex && e.nameId == kFactoryKeyMap[i].nameId,
                  "entry " + Num(i) + " moved to another key");
        if (e.flags == 0) continue;
        for (int j = i + 1; j < kKeyMapEntries; ++j)
            FUZZ_RULE(table[j].flags != e.flags || table[j].key != e.key,
                      "entries " + Num(i) + " and " + Num(j) + " share a keystroke");
        FUZZ_RULE(!KeystrokeText(e.flags, e.key).empty(), "a keystroke without a name");
    }
}

// The ".kbc" text of a map, as the export writes it.
std::string KeyMapText(const KeyMapTable& table) {
    std::string text = "[KeyCmdMap]\r\n";
    for (int i = 0; i < kKeyMapEntries; ++i)
        text += std::string(kFactoryKeyMap[i].name) + "=" + std::to_string(StoredKeystroke(table[i])) + "\r\n";
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static CScratchFile scratch("keys.kbc");
    if (size < 1 || size > 64 * 1024) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);

    KeyMapTable table = FactoryKeyMap();
    if (data[0] & 1) {
        AssignKeystroke(table, 0, kKeyFlagsPlain, vk::Letter('Q'));         // a free keystroke
        AssignKeystroke(table, 2, kKeyFlagsPlain, vk::kDigit0 + 9);         // swaps with the key 9
        AssignKeystroke(table, 70, KeystrokeFlags(true, true, true), vk::Function(12));
        RemoveKeystroke(table, 33);
    }
    CheckMap(table);

    const StorageResult result = ImportKeyMapFile(table, scratch.Write(text));
    FUZZ_RULE(result.ok, "a readable file failed: " + result.message);
    CheckMap(table);

    KeyMapTable again = FactoryKeyMap();
    ImportKeyMapText(again, KeyMapText(table));
    FUZZ_RULE(again == table, "the map written out imports to another map");
    return 0;
}
