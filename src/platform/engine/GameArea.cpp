/*
 * Trims at most one side of the screen, whichever breaks a ratio limit, then centres the result.
 */
#include "platform/engine/GameArea.hpp"

#include <algorithm>
#include <cmath>

namespace zelvuna {

PixelArea GameArea(int width, int height) {
  if (width <= 0 || height <= 0) return {};
  const float ratio = static_cast<float>(height) / static_cast<float>(width);
  PixelArea area{0, 0, width, height};
  if (ratio < kShortestScreenRatio) {
    // Too wide: full height, narrower.
    area.width = std::clamp(static_cast<int>(std::lround(height / kShortestScreenRatio)), 1, width);
  } else if (ratio > kTallestScreenRatio) {
    // Too tall: full width, shorter.
    area.height = std::clamp(static_cast<int>(std::lround(width * kTallestScreenRatio)), 1, height);
  }
  // A 1600 × 900 screen gives width 506 and x 547; halving rounds down, so an odd spare pixel
  // falls after the area.
  area.x = (width - area.width) / 2;
  area.y = (height - area.height) / 2;
  return area;
}

}  // namespace zelvuna
