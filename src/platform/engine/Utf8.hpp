#pragma once
// UTF-8 in its strict form, shared by the readers of content, layouts and old saves: what a valid
// sequence is, and how a code point is written.

#include <cstddef>
#include <cstdint>
#include <string>

namespace zelvuna {

// Length of the valid UTF-8 sequence at p (1 for ASCII, 2 to 4 bytes in shortest form, no
// surrogates, at most U+10FFFF), or 0 when there is none before e.
inline size_t Utf8SequenceLength(const unsigned char* p, const unsigned char* e) {
  if (p >= e) return 0;
  auto follows = [&](size_t i, unsigned char lo = 0x80, unsigned char hi = 0xBF) {
    return p + i < e && p[i] >= lo && p[i] <= hi;
  };
  const unsigned char c = p[0];
  if (c < 0x80) return 1;
  if (c < 0xC2 || c > 0xF4) return 0;
  if (c < 0xE0) return follows(1) ? 2 : 0;
  if (c < 0xF0) {
    const bool second = c == 0xE0 ? follows(1, 0xA0) : c == 0xED ? follows(1, 0x80, 0x9F) : follows(1);
    return second && follows(2) ? 3 : 0;
  }
  const bool second = c == 0xF0 ? follows(1, 0x90) : c == 0xF4 ? follows(1, 0x80, 0x8F) : follows(1);
  return second && follows(2) && follows(3) ? 4 : 0;
}

// Appends code point `cp` (at most U+10FFFF) as UTF-8.
inline void AppendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace zelvuna
