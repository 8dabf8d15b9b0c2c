#pragma once
// Floating-point text conversions. std::to_chars/std::from_chars where the C++ library has them;
// the web build's library has neither for floating point, so there (ZELVUNA_FLOAT_CHARCONV_SHIM) they
// are made from the C library's, with the same values for everything the game writes and reads.

#include <charconv>

namespace zelvuna {

// The shortest decimal text that reads back to `value` exactly (0.3f gives "0.3").
std::to_chars_result FloatToChars(char* first, char* last, float value);
// A number in from_chars' general form ([-]digits[.digits][e[+|-]digits], or inf/nan); no leading
// space or '+', and no hexadecimal. `value` is left alone when nothing matches.
std::from_chars_result FloatFromChars(const char* first, const char* last, double& value);

}  // namespace zelvuna
