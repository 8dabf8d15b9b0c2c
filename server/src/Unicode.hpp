#pragma once
// The Unicode rules of what players write: e-mail addresses compared by their case-folded form, and
// display names that hold only letters, digits and a few separators.

#include <cstddef>
#include <string>
#include <string_view>

namespace zelvuna::server {

class Unicode {
 public:
  // The full Unicode case folding of UTF-8 text ("ÄYSE" and "äyse" fold alike); text that is not
  // UTF-8 comes back as it is.
  static std::string FoldCase(std::string_view text);
  // 1 to `maxLetters` code points, each a letter, a digit or one of " -_.'", in UTF-8; not blank.
  // So no control, format or direction character (a right-to-left override, a zero-width joiner).
  static bool PlainName(std::string_view text, size_t maxLetters);
};

}  // namespace zelvuna::server
