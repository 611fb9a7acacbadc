/*
 * Puts a separator between every three digits of the integer part of a number text. The sign, the
 * fraction from the point onward and a three-character exponent field are left as they are.
 */
#include "engine/digit_groups.h"

#include <algorithm>
#include <cstddef>

namespace vexlo {

std::string GroupDigits(const std::string& s, bool hasExponent, char point, char separator) {
    if (s.empty()) return s;
    std::string body = s;
    std::string exponent;
    if (hasExponent && body.size() >= 3) {
        exponent = body.substr(body.size() - 3);
        body.erase(body.size() - 3);
    }
    std::string integer = body;
    std::string fraction;
    const size_t at = body.find(point);
    if (at != std::string::npos && at > 0) {
        integer = body.substr(0, at);
        fraction = body.substr(at);
    }
    std::string sign;
    if (!integer.empty() && integer[0] == '-') {
        sign = "-";
        integer.erase(0, 1);
    }
    integer.erase(std::remove(integer.begin(), integer.end(), separator), integer.end());
    // Works from the right end. For "-1234567.8" the digits "1234567" get a separator at index 4
    // and then at index 1, which gives "-1,234,567.8".
    for (size_t len = integer.size(); len > 3;) {
        len -= 3;
        integer.insert(integer.begin() + static_cast<std::ptrdiff_t>(len), separator);
    }
    return sign + integer + fraction + exponent;
}

}  // namespace vexlo
