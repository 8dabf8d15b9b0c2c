#include "platform/engine/TextFit.hpp"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace zelvuna {

namespace {

constexpr float kShrinkStep = 0.92f;
constexpr const char* kEllipsis = "\xE2\x80\xA6";

bool ContinuationByte(char c) { return (static_cast<uint8_t>(c) & 0xC0) == 0x80; }

// The text up to `end` (a letter boundary), cut back to the last word when one ends near it, with
// the ellipsis.
std::string Cut(const std::string& text, size_t end) {
  std::string s = text.substr(0, end);
  size_t space = s.find_last_of(" \n");
  if (space != std::string::npos && space + 24 >= end && space > 0) s.resize(space);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\n')) s.pop_back();
  return s + kEllipsis;
}

}  // namespace

FittedText FitText(const std::string& text, float size, float minSize, float boxHeight, const TextMeasure& measure) {
  minSize = std::min(minSize, size);
  float s = size;
  while (s > minSize && measure(text, s) > boxHeight) s = std::max(minSize, s * kShrinkStep);
  if (measure(text, s) <= boxHeight) return {s, text};
  // The longest start of the text that fits with its ellipsis: found by halving, on letter bounds.
  std::vector<size_t> bounds;
  for (size_t i = 1; i < text.size(); ++i)
    if (!ContinuationByte(text[i])) bounds.push_back(i);
  size_t lo = 0, hi = bounds.size();  // bounds[0 .. lo) fit; bounds[hi ..) do not
  while (lo < hi) {
    size_t mid = (lo + hi) / 2;
    if (measure(Cut(text, bounds[mid]), s) <= boxHeight)
      lo = mid + 1;
    else
      hi = mid;
  }
  return {s, lo == 0 ? std::string(kEllipsis) : Cut(text, bounds[lo - 1])};
}

}  // namespace zelvuna
