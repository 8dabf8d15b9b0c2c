/*
 * Steps through UTF-8 by code point with ICU; on a malformed sequence FoldCase returns its input
 * unchanged and PlainName refuses.
 */
#include "Unicode.hpp"

#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

namespace zelvuna::server {

namespace {

constexpr std::u32string_view kSeparators = U" -_.'";

}  // namespace

std::string Unicode::FoldCase(std::string_view text) {
  // Checked first: ICU would turn broken bytes into replacement characters.
  int32_t i = 0;
  const auto length = static_cast<int32_t>(text.size());
  while (i < length) {
    UChar32 c = 0;
    U8_NEXT(text.data(), i, length, c);
    if (c < 0) return std::string(text);
  }
  std::string folded;
  // Folding can change the length: "ß" becomes "ss".
  icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), length))
      .foldCase(U_FOLD_CASE_DEFAULT)
      .toUTF8String(folded);
  return folded;
}

bool Unicode::PlainName(std::string_view text, size_t maxLetters) {
  size_t letters = 0;
  bool blank = true;
  int32_t i = 0;
  const auto length = static_cast<int32_t>(text.size());
  while (i < length) {
    UChar32 c = 0;
    U8_NEXT(text.data(), i, length, c);
    const bool separator = c >= 0 && kSeparators.find(static_cast<char32_t>(c)) != std::u32string_view::npos;
    // A malformed sequence is refused before ICU's tests see it. Combining marks are not letters
    // to u_isalpha, so an "e" followed by a separate accent is refused.
    if (c < 0 || !(u_isalpha(c) || u_isdigit(c) || separator) || ++letters > maxLetters) return false;
    // Only spaces count as blank, so "--" passes.
    blank = blank && c == U' ';
  }
  return letters > 0 && !blank;
}

}  // namespace zelvuna::server
