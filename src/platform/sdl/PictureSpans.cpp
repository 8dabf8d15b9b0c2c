#include "platform/sdl/PictureSpans.hpp"

#include <algorithm>

namespace zelvuna {

namespace {

// Rows looked at together: a band's column is solid only if it is solid in every row of the band.
constexpr int kBandRows = 8;
// A solid or see-through run narrower than this is blended with its neighbours: another copy costs
// more than blending a few pixels.
constexpr int kShortRun = 24;

enum class Kind : Uint8 { Clear, Solid, Mixed };

struct Run {
  int x0;
  int x1;
  Kind kind;
  bool operator==(const Run&) const = default;
};

// Neighbouring runs of one kind become one.
void Join(std::vector<Run>& runs) {
  size_t out = 0;
  for (size_t i = 0; i < runs.size(); ++i) {
    if (out > 0 && runs[out - 1].kind == runs[i].kind)
      runs[out - 1].x1 = runs[i].x1;
    else
      runs[out++] = runs[i];
  }
  runs.resize(out);
}

// The runs of columns of rows [y0, y1).
void BandRuns(const Uint8* pixels, int pitch, int w, int y0, int y1, Uint32 alphaMask, std::vector<Uint8>& seen,
              std::vector<Uint8>& solid, std::vector<Run>& runs) {
  std::fill(seen.begin(), seen.end(), Uint8{0});
  std::fill(solid.begin(), solid.end(), Uint8{1});
  for (int y = y0; y < y1; ++y) {
    const auto* row = reinterpret_cast<const Uint32*>(pixels + static_cast<ptrdiff_t>(y) * pitch);
    for (int x = 0; x < w; ++x) {
      Uint32 a = row[x] & alphaMask;
      seen[x] |= a != 0 ? 1 : 0;
      solid[x] &= a == alphaMask ? 1 : 0;
    }
  }
  runs.clear();
  for (int x = 0; x < w; ++x) {
    Kind k = !seen[x] ? Kind::Clear : solid[x] ? Kind::Solid : Kind::Mixed;
    if (!runs.empty() && runs.back().kind == k)
      runs.back().x1 = x + 1;
    else
      runs.push_back({x, x + 1, k});
  }
  if (runs.size() < 2) return;
  for (Run& r : runs)
    if (r.kind != Kind::Mixed && r.x1 - r.x0 < kShortRun) r.kind = Kind::Mixed;
  Join(runs);
}

}  // namespace

PictureSpans FindSpans(const void* pixels, int pitch, int w, int h, Uint32 alphaMask) {
  PictureSpans out;
  if (w <= 0 || h <= 0) return out;
  if (alphaMask == 0) {
    out.spans.push_back({{0, 0, w, h}, true});
    out.core = {0, 0, w, h};
    out.solid = true;
    return out;
  }
  const auto* bytes = static_cast<const Uint8*>(pixels);
  std::vector<Uint8> seen(static_cast<size_t>(w)), solid(static_cast<size_t>(w));
  std::vector<Run> runs, last;
  size_t lastFirst = 0;
  for (int y0 = 0; y0 < h; y0 += kBandRows) {
    int y1 = std::min(h, y0 + kBandRows);
    BandRuns(bytes, pitch, w, y0, y1, alphaMask, seen, solid, runs);
    if (y0 > 0 && runs == last) {
      // The band goes on: its rectangles grow down.
      for (size_t i = lastFirst; i < out.spans.size(); ++i) out.spans[i].rect.h += y1 - y0;
      continue;
    }
    lastFirst = out.spans.size();
    for (const Run& r : runs)
      if (r.kind != Kind::Clear) out.spans.push_back({{r.x0, y0, r.x1 - r.x0, y1 - y0}, r.kind == Kind::Solid});
    last.swap(runs);
  }
  int64_t best = 0;
  for (const PictureSpan& s : out.spans)
    if (s.solid && int64_t{s.rect.w} * s.rect.h > best) {
      best = int64_t{s.rect.w} * s.rect.h;
      out.core = s.rect;
    }
  out.solid = out.spans.size() == 1 && out.spans[0].solid && out.spans[0].rect.w == w && out.spans[0].rect.h == h;
  return out;
}

}  // namespace zelvuna
