// What vexlo-cli prints, without running it: the display as a person reads
// it, the annunciators, the JSON strings.
#include <gtest/gtest.h>

#include "cli/cli_report.h"
#include "session/state_report.h"
#include "display/display_text.h"
#include "engine/keys.h"

namespace vexlo::testing {
namespace {

TEST(CliOutput, ReadableDisplay) {
    const std::pair<const char*, const char*> cases[] = {
        {"      FF H", "FF h"},
        {"    00AB H", "00AB h"},
        {"  000010 O", "000010 o"},
        {"       5 B", "5 b"},
        {"11111111 .B", "11111111 .b"},    // more digits to the left
        {"11111111 B.", "11111111 b."},    // more digits to the right
        {"         H.", "h."},
        {"      -1 D", "-1 d"},            // the sign inside the window
        {"-54775808 .D", "-54775808 .d"},  // the separate minus sign
        {" Error 4  ", "Error 4"},
        {" Pr Error ", "Pr Error"},
        {" RUNNING  ", "RUNNING"},
        {"1,234.5000", "1,234.5000"},
        {"0.0001", "0.0001"},
        {"1.234567 06", "1.234567 06"},
        {"-9.999999 99", "-9.999999 99"},
        {"P-0  r-406", "P-0  r-406"},
        {" 2-16-0000", "2-16-0000"},
        // Program lines keep their own letters: b and d are already lower
        // case, and a hex digit in the last cell is no base letter.
        {"001-  21 A", "001-  21 A"},
        {"002-  22 b", "002-  22 b"},
        {"014-42,36, 7", "014-42,36, 7"},
        {"", ""},
        {"12345678901", "1234567890"},     // beyond the tenth cell nothing shows
    };
    for (const auto& [text, shown] : cases) EXPECT_EQ(ReadableDisplay(text), shown) << '"' << text << '"';
}

TEST(CliOutput, HumanLineNamesTheLitAnnunciatorsInTheirOrder) {
    CLcdModel::Snapshot snapshot;
    snapshot.text = "      FF H";
    EXPECT_EQ(HumanLine(snapshot), "FF h");
    snapshot.annunciators[kAnnCarry] = true;
    snapshot.annunciators[kAnnOverflow] = true;
    EXPECT_EQ(HumanLine(snapshot), "FF h  [G C]");
    snapshot.annunciators = {};
    snapshot.annunciators[kAnnPrgm] = true;
    snapshot.annunciators[kAnnF] = true;
    EXPECT_EQ(HumanLine(snapshot), "FF h  [f PRGM]");
    snapshot.text.clear();
    EXPECT_EQ(HumanLine(snapshot), "[f PRGM]");
}

TEST(CliOutput, TraceKeyLinesKeepTheirColumns) {
    CLcdModel::Snapshot snapshot;
    snapshot.text = "       3 H";
    EXPECT_EQ(cli::TraceKeyLine(kKeyEnter, snapshot), "ENTER 3 h");
    EXPECT_EQ(cli::TraceKeyLine(kKeyAdd, snapshot), "+     3 h");
    EXPECT_EQ(cli::TraceKeyLine(-1, snapshot), "      3 h");
    snapshot.text.clear();
    EXPECT_EQ(cli::TraceKeyLine(kKeyOn, snapshot), "ON");
}

TEST(CliOutput, JsonStringsAreEscaped) {
    EXPECT_EQ(JsonQuote("P-0  r-406"), "\"P-0  r-406\"");
    EXPECT_EQ(JsonQuote("a\"b\\c"), "\"a\\\"b\\\\c\"");
    EXPECT_EQ(JsonQuote(std::string("\x01\n", 2)), "\"\\u0001\\u000a\"");
    // Bytes beyond ASCII are read in the calculator's single-byte set.
    EXPECT_EQ(JsonQuote("[\xF7]"), "\"[\\u00f7]\"");
}

TEST(CliOutput, MnemonicSignsBecomeUtf8) {
    EXPECT_EQ(Utf8FromLatin1("[\xF7]"), "[\xC3\xB7]");
    EXPECT_EQ(Utf8FromLatin1("[\xD7]"), "[\xC3\x97]");
    EXPECT_EQ(Utf8FromLatin1("[g][LBL] A"), "[g][LBL] A");
}

}  // namespace
}  // namespace vexlo::testing
