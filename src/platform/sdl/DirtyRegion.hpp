#pragma once
// Which parts of the screen changed between two frames. The renderer hands it, frame after frame,
// every element it draws (one part of one node, or one particle) in drawing order, with the pixels
// it covers and a fingerprint of what it draws; the dirty region is the union of the old and the new
// box of every element that appeared, vanished, moved, changed or changed places in the drawing order,
// merged into a few rectangles. No SDL here: boxes are whole pixels.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

namespace zelvuna {

// Pixels [x0, x1) × [y0, y1).
struct PixelBox {
  int x0 = 0;
  int y0 = 0;
  int x1 = 0;
  int y1 = 0;

  bool Empty() const { return x1 <= x0 || y1 <= y0; }
  int64_t Area() const { return Empty() ? 0 : int64_t{x1 - x0} * int64_t{y1 - y0}; }
  bool Overlaps(const PixelBox& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
  bool Contains(const PixelBox& o) const { return o.x0 >= x0 && o.x1 <= x1 && o.y0 >= y0 && o.y1 <= y1; }
  PixelBox Intersect(const PixelBox& o) const;
  // The smallest box holding both; an empty box adds nothing.
  PixelBox Union(const PixelBox& o) const;
  bool operator==(const PixelBox&) const = default;
};

// Merges boxes that overlap or lie close into at most `maxRects` boxes that overlap no other and
// together hold every input pixel; empty boxes are dropped.
std::vector<PixelBox> MergeBoxes(const std::vector<PixelBox>& boxes, size_t maxRects);

class DirtyRegion {
 public:
  static constexpr size_t kMaxRects = 16;
  // When the rectangles cover more of the screen than this, the whole screen is repainted.
  static constexpr double kFullShare = 0.6;

  struct Element {
    const void* node = nullptr;  // identity across frames, with `part`
    uint32_t part = 0;
    PixelBox box;  // every pixel it may touch
    uint64_t fingerprint = 0;
  };

  // The next frame is repainted whole (the target's pixels are not the last frame's any more).
  void Invalidate() { valid_ = false; }

  // Compares this frame's elements with the last frame's and keeps them for the next. Returns the
  // rectangles to repaint, inside the screen: none when the target already shows this frame, the
  // whole screen on the first frame, when the screen size changed or when most of it changed.
  const std::vector<PixelBox>& Update(std::vector<Element>& frame, int width, int height);

  // Since the last Update: what a target that shows the frame before it (drawn whole or repainted)
  // must repaint to show `frame` instead (some of the last frame's elements, such as those under an
  // overlay that has just appeared), merged; nothing when that frame is not known.
  std::optional<std::vector<PixelBox>> ChangedFromPrior(const std::vector<Element>& frame) const;

 private:
  struct Key {
    const void* node;
    uint32_t part;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    size_t operator()(const Key& k) const;
  };

  using Index = std::unordered_map<Key, uint32_t, KeyHash>;
  // The boxes of what differs between `before` (with its index) and `frame`, into `out`.
  static void Compare(const std::vector<Element>& before, const Index& beforeIndex, const std::vector<Element>& frame,
                      std::vector<PixelBox>& out);

  bool valid_ = false;
  bool priorValid_ = false;  // the frame before the last one was a whole frame of the same size
  std::vector<Element> prior_;
  int width_ = 0;
  int height_ = 0;
  std::vector<Element> last_;
  Index lastIndex_;
  std::vector<PixelBox> dirty_;
  std::vector<PixelBox> rects_;
};

}  // namespace zelvuna
