#pragma once
// The part of a window the game draws in. The layout is made for portrait screens from the
// reference canvas's shape (2960 / 1440) to the tallest phones; a window of such a shape is used
// whole, and any other (landscape, a tablet, a wide or a very narrow window) gets the nearest of
// those shapes, as large as fits and centred, with margins around it.

namespace zelvuna {

struct PixelArea {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const PixelArea&) const = default;
};

// Height ÷ width of the shortest and the tallest shape the layout is made for.
inline constexpr float kShortestScreenRatio = 2960.0f / 1440.0f;
inline constexpr float kTallestScreenRatio = 2.4f;

// The game's area in a window of `width` × `height` pixels (an empty window gives an empty area).
PixelArea GameArea(int width, int height);

}  // namespace zelvuna
