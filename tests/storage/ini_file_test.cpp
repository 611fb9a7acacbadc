// Profile (INI) text: sections and entries, the integer reading rules and
// the struct encoding with its checksum.
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "storage/ini_file.h"

namespace vexlo::testing {
namespace {

// Each byte becomes two uppercase hex digits, then one more byte follows in hex: the byte sum kept
// to its low eight bits. In the first case 0x34 + 0x12 = 0x46, so the sixteen digits end in "46".
// With no bytes the sum is 0 and the text is just "00".
TEST(ProfileStruct, EncodesBytesThenChecksumInUppercaseHex) {
    const uint8_t bytes[8] = {0x34, 0x12, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(EncodeProfileStruct(bytes, 8), "3412000000000000" "46");
    const uint8_t high[3] = {0xFF, 0xAB, 0x01};   // checksum wraps: 0x1AB -> AB
    EXPECT_EQ(EncodeProfileStruct(high, 3), "FFAB01AB");
    EXPECT_EQ(EncodeProfileStruct(nullptr, 0), "00");
}

TEST(ProfileStruct, DecodesOnlyExactLengthHexWithMatchingChecksum) {
    struct Case {
        const char* text;
        std::size_t n;
        std::optional<std::vector<uint8_t>> bytes;
    };
    const std::vector<uint8_t> value = {0x34, 0x12, 0, 0, 0, 0, 0, 0};
    // Decoding wants exactly 2n + 2 hex digits and a matching sum. So the same text fails for n =
    // 7, and for n = 0 an empty string fails while "00" gives an empty vector.
    const Case cases[] = {
        {"341200000000000046", 8, value},
        {"341200000000000046", 7, std::nullopt},   // wrong length for n
        {"34120000000000004", 8, std::nullopt},    // one character short
        {"3412000000000000460", 8, std::nullopt},  // one character long
        {"341200000000000047", 8, std::nullopt},   // wrong checksum
        {"3412000000000000G6", 8, std::nullopt},   // not a hex digit
        {"34120000000000 046", 8, std::nullopt},   // a blank inside
        {"FFab01ab", 3, std::vector<uint8_t>{0xFF, 0xAB, 0x01}},   // either case
        {"", 0, std::nullopt},
        {"00", 0, std::vector<uint8_t>{}},
    };
    for (const Case& c : cases) {
        // Each failure is labelled with the case text, so a bad case can be found among the rest.
        SCOPED_TRACE(c.text);
        EXPECT_EQ(DecodeProfileStruct(c.text, c.n), c.bytes);
    }
}

TEST(ProfileStruct, RoundTripsEveryByteValue) {
    std::vector<uint8_t> all(256);
    for (int i = 0; i < 256; ++i) all[i] = static_cast<uint8_t>(i);
    const std::string text = EncodeProfileStruct(all.data(), all.size());
    // 256 bytes give 512 digits plus two for the checksum. The sum 0 + 1 + ... + 255 = 32640 =
    // 0x7F80 leaves 0x80 as the checksum.
    EXPECT_EQ(text.size(), 2 * 256 + 2u);
    EXPECT_EQ(DecodeProfileStruct(text, 256), all);
}

TEST(ProfileInt, ReadsLeadingDigitsAfterBlanks) {
    struct Case {
        const char* text;
        std::optional<uint32_t> value;
    };
    // Decimal digits are read after leading blanks and reading stops at the first other character.
    // Text that is empty or only blanks yields nullopt so that the caller's default applies.
    const Case cases[] = {
        {"4", 4u},
        {"  12", 12u},
        {"12abc", 12u},
        {"abc", 0u},          // no digit: 0, not the default
        {"-5", 0u},           // no sign is read
        {"", std::nullopt},   // empty: the default
        {"   ", std::nullopt},
        {"4294967295", 4294967295u},
        {"99999999999999999999", 4294967295u},   // saturates
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseProfileInt(c.text), c.value);
    }
}

TEST(IniFile, FindsSectionsAndKeysWithoutRegardToCase) {
    // Section and key names match without regard to case, and blanks around key and value are
    // dropped, so "WordSize = 8 " gives the value "8".
    const CIniFile file = CIniFile::Parse(
        "[Vexlo Internal State]\r\n"
        "Number Mode=3\r\n"
        "WordSize = 8 \r\n"
        "number mode=4\r\n"   // a second entry of a key: the first wins
        "\r\n"
        "[Other]\r\n"
        "WordSize=32\r\n");
    EXPECT_EQ(file.Get("vexlo internal state", "NUMBER MODE"), "3");
    EXPECT_EQ(file.Get("Vexlo Internal State", "WordSize"), "8");
    EXPECT_EQ(file.Get("Other", "wordsize"), "32");
    EXPECT_EQ(file.Get("Other", "Number Mode"), std::nullopt);
    EXPECT_EQ(file.Get("Missing", "WordSize"), std::nullopt);
    // GetProfileInt uses its default only when the key is absent; a present value goes through the
    // integer reading rules above.
    EXPECT_EQ(GetProfileInt(file, "Other", "Missing", 77), 77u);
    EXPECT_EQ(GetProfileInt(file, "Other", "WordSize", 77), 32u);
    EXPECT_TRUE(file.HasSection("OTHER"));
}

TEST(IniFile, ReadsLfOnlyAndIgnoresLinesWithoutEquals) {
    // Text before the first section gives no entry. Neither does a line without '=' or a line
    // starting with ';'.
    const CIniFile file = CIniFile::Parse("junk before\n[S]\nnot an entry\n;Key=commented\nKey=v\n");
    EXPECT_EQ(file.Get("S", "Key"), "v");
    EXPECT_EQ(file.Get("S", ";Key"), std::nullopt);
}

TEST(IniFile, DeleteAndSetKeepOtherSectionsAsTheyStand) {
    CIniFile file = CIniFile::Parse(
        "; my notes\n"
        "[Keep]\n"
        "a = 1\n"
        "free text\n"
        "[Replace]\n"
        "old=1\n"
        "[keep]\n"
        "b=2\n");
    file.DeleteSection("REPLACE");
    file.Set("Replace", "new", "x");
    file.Set("Keep", "A", "9");      // replaces the first entry of the key
    file.Set("Keep", "c", "3");      // appended to the first Keep section
    // Serialize writes CRLF line ends and keeps comments, free text and other sections in place.
    // Set rewrites a matched entry with the key spelled as given, and puts a new key after the
    // last line of the first section of that name. A section that no longer exists is added at the
    // end.
    EXPECT_EQ(file.Serialize(),
              "; my notes\r\n"
              "[Keep]\r\n"
              "A=9\r\n"
              "free text\r\n"
              "c=3\r\n"
              "[keep]\r\n"
              "b=2\r\n"
              "[Replace]\r\n"
              "new=x\r\n");
}

TEST(IniFile, AnyBytesParseAndSurviveRewriting) {
    // The fixed seed makes every run draw the same 200 texts of up to 299 characters, all taken
    // from the 13 listed characters.
    std::mt19937 random(6);
    for (int round = 0; round < 200; ++round) {
        std::string text(random() % 300, '\0');
        for (char& c : text) c = "[]=;\r\n aZ0\x01\xFF"[random() % 13];
        const CIniFile file = CIniFile::Parse(text);
        const CIniFile again = CIniFile::Parse(file.Serialize());
        // Parse then serialize must reach a fixed point: serializing the reparsed output gives
        // back the same text.
        EXPECT_EQ(again.Serialize(), file.Serialize());
    }
}

}  // namespace
}  // namespace vexlo::testing
