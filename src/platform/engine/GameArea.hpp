#pragma once
// The part of a screen the game draws in. The layout is made for portrait screens from a 16:9 phone
// to the tallest phones; a screen of such a shape is used whole, and any other (landscape, a tablet,
// a wide or a very narrow window) gets the nearest of those shapes, as large as fits and centred,
// with margins around it.

namespace zelvuna {

struct PixelArea {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const PixelArea&) const = default;
  bool Contains(float px, float py) const {
    return px >= static_cast<float>(x) && py >= static_cast<float>(y) && px < static_cast<float>(x + width) &&
           py < static_cast<float>(y + height);
  }
  // Height ÷ width; 0 for an empty area.
  float Ratio() const { return width > 0 ? static_cast<float>(height) / static_cast<float>(width) : 0.0f; }
};

// Height ÷ width of the shortest and the tallest shape the layout holds: below 16:9 the menu's
// bottom row and the wheel leave the screen, beyond 2.3 an empty strip opens under the banner.
inline constexpr float kShortestScreenRatio = 16.0f / 9.0f;
inline constexpr float kTallestScreenRatio = 2.3f;

// The game's area in a screen of `width` × `height` pixels (an empty screen gives an empty area).
PixelArea GameArea(int width, int height);

}  // namespace zelvuna
