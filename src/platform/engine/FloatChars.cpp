#include "platform/engine/FloatChars.hpp"

#if defined(ZELVUNA_FLOAT_CHARCONV_SHIM)
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#endif

namespace zelvuna {

#if !defined(ZELVUNA_FLOAT_CHARCONV_SHIM)

std::to_chars_result FloatToChars(char* first, char* last, float value) { return std::to_chars(first, last, value); }

std::from_chars_result FloatFromChars(const char* first, const char* last, double& value) {
  return std::from_chars(first, last, value);
}

#else

namespace {

// A float needs at most 9 significant digits to read back exactly (8 after the point in "%e").
constexpr int kFloatDigits = 8;
// Fixed texts longer than this are never the shorter: the scientific one has at most 15 characters.
constexpr int kMostFixedDigits = 16;

const char* SkipDigits(const char* p, const char* last) {
  while (p != last && std::isdigit(static_cast<unsigned char>(*p))) ++p;
  return p;
}

// Where the general form that starts at `first` ends; `first` when none starts there.
const char* ScanNumber(const char* first, const char* last) {
  const char* p = first;
  if (p != last && *p == '-') ++p;
  for (const char* word : {"infinity", "inf", "nan"}) {
    size_t n = std::strlen(word);
    if (static_cast<size_t>(last - p) >= n && strncasecmp(p, word, n) == 0) return p + n;
  }
  const char* whole = SkipDigits(p, last);
  const char* end = whole;
  if (end != last && *end == '.') end = SkipDigits(end + 1, last);
  if (end - p == 0 || (whole == p && end == p + 1)) return first;  // no digit at all
  if (end != last && (*end == 'e' || *end == 'E')) {
    const char* e = end + 1;
    if (e != last && (*e == '+' || *e == '-')) ++e;
    const char* digits = SkipDigits(e, last);
    if (digits != e) end = digits;
  }
  return end;
}

// The shortest text of `format` ("%.*e" or "%.*f") that reads back to `value`, trying precisions
// from 0 to `most`; empty when none does.
std::string Shortest(const char* format, float value, int most) {
  char buf[128];
  for (int precision = 0; precision <= most; ++precision) {
    int n = std::snprintf(buf, sizeof buf, format, precision, static_cast<double>(value));
    if (n > 0 && n < static_cast<int>(sizeof buf) && std::strtof(buf, nullptr) == value) return std::string(buf, n);
  }
  return {};
}

}  // namespace

// As the plain std::to_chars: the shorter of the shortest fixed and scientific texts that read back,
// the fixed one on a tie (it is the exact one then).
std::to_chars_result FloatToChars(char* first, char* last, float value) {
  std::string text;
  if (std::isnan(value)) {
    text = std::signbit(value) ? "-nan" : "nan";
  } else if (std::isinf(value)) {
    text = value < 0 ? "-inf" : "inf";
  } else {
    std::string fixed = Shortest("%.*f", value, kMostFixedDigits);
    std::string scientific = Shortest("%.*e", value, kFloatDigits);
    text = !fixed.empty() && fixed.size() <= scientific.size() ? fixed : scientific;
  }
  if (text.size() > static_cast<size_t>(last - first)) return {last, std::errc::value_too_large};
  std::memcpy(first, text.data(), text.size());
  return {first + text.size(), std::errc()};
}

std::from_chars_result FloatFromChars(const char* first, const char* last, double& value) {
  const char* end = ScanNumber(first, last);
  if (end == first) return {first, std::errc::invalid_argument};
  std::string text(first, end);
  errno = 0;
  double v = std::strtod(text.c_str(), nullptr);
  if (errno == ERANGE && std::isinf(v)) return {end, std::errc::result_out_of_range};
  value = v;
  return {end, std::errc()};
}

#endif

}  // namespace zelvuna
