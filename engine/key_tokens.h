// Key tokens: keys written by their legends, as the command-line tool and
// the tests spell them ("DEC 1 2 ENTER 3 0 +").
//
// Digits 0-9 and A-F (upper case letters are hex digit keys); f and g (lower
// case) are the prefixes; / * - + (also the signs U+00F7, U+00D7, U+2212);
// CHS . ENTER ON STO RCL GSB GTO HEX DEC OCT BIN R/S SST RDN X<>Y BSP.
// Multi-letter names are case-insensitive.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vexlo {

// The key index of one token, or nothing for an unknown token.
std::optional<int> KeyFromToken(std::string_view token);

// The legend of a key index as a token (the canonical spelling).
std::string_view TokenOfKey(int keyIndex);

struct KeyTokenError {
    std::string token;
    int position = 0;   // 1-based position of the token in the input
};

// Splits text at white space and reads every token. '#' starts a comment to
// the end of the line. On an unknown token returns false and fills error.
bool ParseKeyTokens(std::string_view text, std::vector<int>& keys, KeyTokenError* error,
                    int firstPosition = 1);

}  // namespace vexlo
