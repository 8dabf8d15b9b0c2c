#pragma once
// Which parts of a 32-bit picture are see-through, solid or neither, as a few rectangles. The
// software renderer copies the solid ones without blending (a plain copy of rows), skips the
// see-through ones and blends only the rest, which gives the very pixels one blended copy of the
// whole picture gives (SDL copies a solid pixel as it is and leaves a see-through one alone) at a
// fraction of the cost. Rows are taken in bands that share their runs of columns, so a rounded
// panel or a frame is a few dozen rectangles.

#include <SDL.h>

#include <vector>

namespace zelvuna {

struct PictureSpan {
  SDL_Rect rect{};
  bool solid = false;  // every pixel fully opaque
};

struct PictureSpans {
  std::vector<PictureSpan> spans;  // every pixel that is not fully see-through, none over another
  SDL_Rect core{};                 // the largest solid span (empty when there is none)
  bool solid = false;              // the whole picture is opaque

  // The pixels in spans that are blended.
  int64_t MixedPixels() const {
    int64_t n = 0;
    for (const PictureSpan& s : spans)
      if (!s.solid) n += int64_t{s.rect.w} * s.rect.h;
    return n;
  }
};

// `pixels` of a w × h picture, `pitch` bytes a row, 32 bits a pixel with alpha in `alphaMask` (0: no
// alpha, all solid).
PictureSpans FindSpans(const void* pixels, int pitch, int w, int h, Uint32 alphaMask);

}  // namespace zelvuna
