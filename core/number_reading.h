#pragma once
// Reading numbers from text exactly as glibc reads them in the "C" locale, on every
// platform and whatever the process's locale: the desktop runs under a toolkit that sets
// the user's locale, and a decimal comma there must change nothing.

#include <cstddef>
#include <string_view>

namespace velmora {

struct NumberPrefix {
    double value = 0.0;
    std::size_t length = 0;  // of the characters read; 0 when the text does not start with a number
};

// What glibc's strtod reads from the start of the text: blanks, a sign, then a decimal
// number with an optional exponent, a hexadecimal one ("0x1.8p3"), an infinity or a NaN,
// as far as they go. The double nearest to the number, a tie to even; beyond the range
// of doubles an infinity or zero with the number's sign.
NumberPrefix ReadNumberPrefix(std::string_view text);

// atof and atoi on exactly these characters, in the "C" locale.
double ReadNumber(std::string_view text);
int ReadInteger(std::string_view text);

// Reads a text that is "[blanks][sign]digits[.digits][blanks]" or
// "[blanks][sign].digits[blanks]" and nothing else (the numbers an element set holds,
// without exponents, hexadecimal or "nan") as ReadNumber does; false, with `value`
// untouched, for any other text.
bool ReadPlainDecimalField(std::string_view text, double& value);

}  // namespace velmora
