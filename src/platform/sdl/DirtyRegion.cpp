#include "platform/sdl/DirtyRegion.hpp"

#include <algorithm>
#include <functional>
#include <limits>

namespace zelvuna {

namespace {

// Two boxes are merged when their union wastes at most this many pixels beyond what they share:
// repainting a little more costs less than another pass over the drawing list.
constexpr int64_t kNearPixels = 48 * 48;

// Pixels the union of two boxes holds that neither of them does (overlaps counted once).
int64_t Waste(const PixelBox& a, const PixelBox& b) {
  return a.Union(b).Area() - a.Area() - b.Area() + a.Intersect(b).Area();
}

bool Mergeable(const PixelBox& a, const PixelBox& b) { return a.Overlaps(b) || Waste(a, b) <= kNearPixels; }

// Adds `box` to `out`, swallowing every box it can be merged with (and those its growth reaches).
void AddMerging(std::vector<PixelBox>& out, PixelBox box) {
  for (bool grew = true; grew;) {
    grew = false;
    for (size_t i = 0; i < out.size(); ++i)
      if (Mergeable(out[i], box)) {
        box = box.Union(out[i]);
        out[i] = out.back();
        out.pop_back();
        grew = true;
        break;
      }
  }
  out.push_back(box);
}

}  // namespace

PixelBox PixelBox::Intersect(const PixelBox& o) const {
  return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
}

PixelBox PixelBox::Union(const PixelBox& o) const {
  if (o.Empty()) return *this;
  if (Empty()) return o;
  return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
}

std::vector<PixelBox> MergeBoxes(const std::vector<PixelBox>& boxes, size_t maxRects) {
  std::vector<PixelBox> out;
  for (const PixelBox& b : boxes)
    if (!b.Empty()) AddMerging(out, b);
  maxRects = std::max<size_t>(maxRects, 1);
  // Too many left: merge the pair whose union wastes least, until few enough.
  while (out.size() > maxRects) {
    size_t bi = 0, bj = 1;
    int64_t best = std::numeric_limits<int64_t>::max();
    for (size_t i = 0; i < out.size(); ++i)
      for (size_t j = i + 1; j < out.size(); ++j)
        if (int64_t w = Waste(out[i], out[j]); w < best) best = w, bi = i, bj = j;
    PixelBox merged = out[bi].Union(out[bj]);
    out.erase(out.begin() + static_cast<std::ptrdiff_t>(bj));
    out.erase(out.begin() + static_cast<std::ptrdiff_t>(bi));
    AddMerging(out, merged);
  }
  return out;
}

size_t DirtyRegion::KeyHash::operator()(const Key& k) const {
  return std::hash<const void*>()(k.node) ^ (static_cast<size_t>(k.part) * 0x9E3779B97F4A7C15ull);
}

void DirtyRegion::Compare(const std::vector<Element>& before, const Index& beforeIndex,
                          const std::vector<Element>& frame, std::vector<PixelBox>& out) {
  std::vector<bool> seen(before.size(), false);
  // A matched element drawn before one it used to be drawn after now lies over it instead of under.
  int64_t latest = -1;
  for (const Element& e : frame) {
    auto it = beforeIndex.find({e.node, e.part});
    if (it == beforeIndex.end()) {
      out.push_back(e.box);
      continue;
    }
    uint32_t i = it->second;
    const Element& old = before[i];
    seen[i] = true;
    bool reordered = static_cast<int64_t>(i) < latest;
    latest = std::max<int64_t>(latest, i);
    if (reordered || old.box != e.box || old.fingerprint != e.fingerprint) {
      out.push_back(old.box);
      out.push_back(e.box);
    }
  }
  for (size_t i = 0; i < before.size(); ++i)
    if (!seen[i]) out.push_back(before[i].box);
}

std::optional<std::vector<PixelBox>> DirtyRegion::ChangedFromPrior(const std::vector<Element>& frame) const {
  if (!priorValid_) return std::nullopt;
  Index priorIndex;
  for (size_t i = 0; i < prior_.size(); ++i) priorIndex[{prior_[i].node, prior_[i].part}] = static_cast<uint32_t>(i);
  const PixelBox screen{0, 0, width_, height_};
  std::vector<Element> clipped = frame;
  for (Element& e : clipped) e.box = e.box.Intersect(screen);
  std::vector<PixelBox> changed;
  Compare(prior_, priorIndex, clipped, changed);
  return MergeBoxes(changed, kMaxRects);
}

const std::vector<PixelBox>& DirtyRegion::Update(std::vector<Element>& frame, int width, int height) {
  const PixelBox screen{0, 0, width, height};
  for (Element& e : frame) e.box = e.box.Intersect(screen);
  dirty_.clear();
  rects_.clear();
  bool whole = !valid_ || width != width_ || height != height_;
  priorValid_ = !whole;
  if (!whole) {
    Compare(last_, lastIndex_, frame, dirty_);
    rects_ = MergeBoxes(dirty_, kMaxRects);
    int64_t area = 0;
    for (const PixelBox& r : rects_) area += r.Area();
    whole = static_cast<double>(area) > kFullShare * static_cast<double>(screen.Area());
  }
  if (whole && !screen.Empty()) rects_.assign(1, screen);
  valid_ = true;
  width_ = width;
  height_ = height;
  prior_.swap(last_);
  last_.swap(frame);
  lastIndex_.clear();
  for (size_t i = 0; i < last_.size(); ++i) lastIndex_[{last_[i].node, last_[i].part}] = static_cast<uint32_t>(i);
  return rects_;
}

}  // namespace zelvuna
