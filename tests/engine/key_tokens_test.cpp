/*
 * Checks how key codes map to text tokens and back, including alternate and multi-byte spellings.
 * It also checks that ParseKeyTokens turns a script into key codes or reports the first bad token.
 */
#include <gtest/gtest.h>

#include "engine/key_tokens.h"
#include "engine/keys.h"

namespace vexlo {
namespace {

TEST(KeyTokens, EveryKeyHasAToken) {
    // Every code from 0 to kKeyCount-1 must round-trip; an empty token ends the whole test.
    for (int k = 0; k < kKeyCount; ++k) {
        const auto token = TokenOfKey(k);
        ASSERT_FALSE(token.empty());
        EXPECT_EQ(KeyFromToken(token), k) << token;
    }
}

TEST(KeyTokens, SpellingsAndCase) {
    EXPECT_EQ(KeyFromToken("enter"), kKeyEnter);
    EXPECT_EQ(KeyFromToken("x<>y"), kKeySwap);
    EXPECT_EQ(KeyFromToken("r/s"), kKeyRunStop);
    EXPECT_EQ(KeyFromToken("\xC3\xB7"), kKeyDivide);
    EXPECT_EQ(KeyFromToken("\xC3\x97"), kKeyMultiply);
    EXPECT_EQ(KeyFromToken("\xE2\x88\x92"), kKeySubtract);
    EXPECT_EQ(KeyFromToken("f"), kKeyPrefixF);
    EXPECT_EQ(KeyFromToken("F"), kKeyF);   // upper case is the hex digit
    // Lower-case hex letters are rejected, unlike lower-case word names such as enter.
    EXPECT_EQ(KeyFromToken("a"), std::nullopt);
    EXPECT_EQ(KeyFromToken("G"), std::nullopt);
    // Extra characters after a known name are not accepted as a prefix match.
    EXPECT_EQ(KeyFromToken("ENTERX"), std::nullopt);
}

TEST(KeyTokens, ParseReportsTheBadTokenAndPosition) {
    std::vector<int> keys;
    KeyTokenError error;
    // A # comment runs to the newline, and digit tokens become codes equal to their value.
    EXPECT_TRUE(ParseKeyTokens("DEC 1 2 ENTER # comment here\n 3 0 +", keys, &error));
    EXPECT_EQ(keys, (std::vector<int>{kKeyDec, 1, 2, kKeyEnter, 3, 0, kKeyAdd}));
    keys.clear();
    EXPECT_FALSE(ParseKeyTokens("1 2 ENTR 3", keys, &error));
    EXPECT_EQ(error.token, "ENTR");
    EXPECT_EQ(error.position, 3);
}

}  // namespace
}  // namespace vexlo
