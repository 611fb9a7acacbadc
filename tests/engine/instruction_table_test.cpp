/*
 * Checks the instruction table and key codes against fixed expectations. It covers the key codes,
 * display text and mnemonic of sampled rows, and the row LabelRow gives for each of the sixteen
 * labels. It also checks that FindRowByKeys and FindRowByMnemonic lead every row from 1 to
 * kLastInstructionRow back to itself, and that KeyIndexOf undoes KeyCode over every key index.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/instruction_table.h"
#include "engine/keys.h"

namespace vexlo {
namespace {

TEST(InstructionTable, RowsFromTheKeyboardManual) {
    struct Case {
        int row;
        std::string keys;   // key codes joined by spaces
        std::string display;
        std::string mnemonic;
    };
    const Case cases[] = {
        {0, "", "      ", ""},
        {1, "10", "    10", "[\xF7]"},
        {24, "21 32", " 21 32", "[GSB][I]"},
        {83, "42 31", " 45 31", "[f][(i)]"},
        {84, "42 32", " 45 32", "[f][I]"},
        {86, "42 36 17", "42,36, 7", "[f][WINDOW] 7"},
        {109, "42 45 48", "42,45,48", "[f][FLOAT][.]"},
        {111, "43 10", " 43 10", "[g][DBL\xF7]"},
        {121, "43 20", " 43 20", "[g][DBL\xD7]"},
        {124, "43 22 12", "43,22, b", "[g][LBL] B"},
        {143, "43 27 27", "43, 4, 4", "[g][SF] 4"},
        {194, "44 48 12", "  44 .b", "[STO] .B"},
        {242, "45 48 47", "  45 .0", "[RCL] .0"},
        {245, "49", "    49", "[CHS]"},
        {246, "", "     F", ""},
    };
    for (const auto& c : cases) {
        const auto& row = InstructionAt(c.row);
        std::string keys;
        // Joins the first keyCount codes with single spaces, so row 24 gives "21 32", and row 0,
        // with no keys, gives the empty string its case expects.
        for (int i = 0; i < row.keyCount; ++i) keys += (i ? " " : "") + std::to_string(row.keys[i]);
        EXPECT_EQ(keys, c.keys) << "row " << c.row;
        EXPECT_EQ(std::string(row.displayCode), c.display) << "row " << c.row;
        EXPECT_EQ(std::string(row.mnemonic), c.mnemonic) << "row " << c.row;
    }
}

TEST(InstructionTable, LabelRowsAreTheLblRows) {
    EXPECT_EQ(LabelRow(kKeyB), 124);
    EXPECT_EQ(LabelRow(kKey0), 138);
    EXPECT_EQ(LabelRow(kKeyA), 123);
    // 16 is one past the last label, and the result expected for it is row 0, the row with no
    // keys.
    EXPECT_EQ(LabelRow(16), 0);
    for (int label = 0; label < 16; ++label) {
        const auto& row = InstructionAt(LabelRow(label));
        EXPECT_EQ(row.keys[2], KeyCode(label));
    }
}

TEST(InstructionTable, FindByKeysAndMnemonicAgree) {
    // The search starts at row 1 because row 0 has an empty mnemonic; looking up the empty
    // mnemonic is checked on its own below and must give -1, not row 0.
    for (int r = 1; r <= kLastInstructionRow; ++r) {
        const auto& row = InstructionAt(r);
        int codes[3] = {row.keys[0], row.keys[1], row.keys[2]};
        EXPECT_EQ(FindRowByKeys(row.keyCount, codes), r);
        EXPECT_EQ(FindRowByMnemonic(row.mnemonic), r);
    }
    EXPECT_EQ(FindRowByMnemonic(""), -1);
    EXPECT_EQ(FindRowByMnemonic("[NOPE]"), -1);
}

TEST(KeyCodes, IndexAndCodeAreInverse) {
    EXPECT_EQ(KeyCode(kKey0), 47);
    EXPECT_EQ(KeyCode(kKeySst), 32);
    // 46 must be no key's code, so the lookup gives -1; the loop then checks the round trip from
    // each index to its code and back.
    EXPECT_EQ(KeyIndexOf(46), -1);
    for (int k = 0; k < kKeyCount; ++k) EXPECT_EQ(KeyIndexOf(KeyCode(k)), k);
}

}  // namespace
}  // namespace vexlo
