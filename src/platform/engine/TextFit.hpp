#pragma once
// Fitting a text into its box: the font shrinks, step by step, down to a floor; what still does not
// fit at the floor is cut at a word (or a letter) and ends in an ellipsis. The measuring is the
// renderer's (it knows the font); this part only decides.

#include <functional>
#include <string>

namespace zelvuna {

struct FittedText {
  float size = 0;
  std::string text;
};

// `measure(text, size)` is the height of `text` drawn at `size`, wrapped to the box's width.
using TextMeasure = std::function<float(const std::string&, float)>;

FittedText FitText(const std::string& text, float size, float minSize, float boxHeight, const TextMeasure& measure);

}  // namespace zelvuna
