#include "platform/engine/FieldText.hpp"

#include <cstdint>

namespace zelvuna {

namespace {

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// The length of the well-formed UTF-8 sequence starting at `at` (and its code point), or 0 when the
// bytes there are not one (a stray continuation, an overlong form, a surrogate, a cut sequence).
size_t NextCharacter(std::string_view s, size_t at, uint32_t& code) {
  const auto lead = static_cast<unsigned char>(s[at]);
  size_t length = 0;
  uint32_t min = 0;
  if (lead < 0x80) {
    code = lead;
    return 1;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2, code = lead & 0x1F, min = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, code = lead & 0x0F, min = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, code = lead & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  if (at + length > s.size()) return 0;
  for (size_t i = 1; i < length; ++i) {
    const auto c = static_cast<unsigned char>(s[at + i]);
    if (!IsContinuation(c)) return 0;
    code = (code << 6) | (c & 0x3F);
  }
  if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

// C0 and C1 control characters and DEL: nothing a field shows.
bool IsControl(uint32_t code) { return code < 0x20 || (code >= 0x7F && code <= 0x9F); }

}  // namespace

size_t Utf8Length(std::string_view text) {
  size_t n = 0;
  for (char c : text)
    if (!IsContinuation(static_cast<unsigned char>(c))) ++n;
  return n;
}

void AppendToField(std::string& value, std::string_view typed, size_t maxLength, bool stopAtNewline) {
  size_t length = Utf8Length(value);
  size_t at = 0;
  while (at < typed.size() && length < maxLength) {
    uint32_t code = 0;
    size_t step = NextCharacter(typed, at, code);
    if (step == 0) {  // a broken byte: skip it alone and read on
      ++at;
      continue;
    }
    if (stopAtNewline && (code == '\n' || code == '\r')) break;
    if (!IsControl(code)) {
      value.append(typed.substr(at, step));
      ++length;
    }
    at += step;
  }
}

void RemoveLastCharacter(std::string& value) {
  while (!value.empty() && IsContinuation(static_cast<unsigned char>(value.back()))) value.pop_back();
  if (!value.empty()) value.pop_back();
}

}  // namespace zelvuna
