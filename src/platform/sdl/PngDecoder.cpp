#include "platform/sdl/PngDecoder.hpp"

#include "platform/sdl/LargePages.hpp"

#ifdef ZELVUNA_HAVE_LIBDEFLATE
#include <libdeflate.h>
#endif

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <array>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace zelvuna {

namespace {

constexpr std::array<uint8_t, 8> kSignature{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
// Larger pictures than any the game ships are left to SDL_image, which has its own limits.
constexpr uint32_t kMaxSide = 16384;
constexpr uint64_t kMaxPixels = uint64_t{1} << 26;

enum Colour : uint8_t { kRgb = 2, kPalette = 3, kGreyAlpha = 4, kRgba = 6 };

uint32_t Big32(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

struct Header {
  uint32_t width = 0, height = 0;
  uint8_t depth = 0, colour = 0;
  int Channels() const { return colour == kRgba ? 4 : colour == kRgb ? 3 : colour == kGreyAlpha ? 2 : 1; }
  size_t RowBytes() const { return (size_t{width} * static_cast<size_t>(Channels()) * depth + 7) / 8; }
  size_t PixelBytes() const { return std::max<size_t>(1, static_cast<size_t>(Channels()) * depth / 8); }
};

// The kinds this reader takes; the rest (grey, a colour key on RGB, interlacing) go to SDL_image.
bool Supported(const Header& h, bool colourKey) {
  if (h.width == 0 || h.height == 0 || h.width > kMaxSide || h.height > kMaxSide ||
      uint64_t{h.width} * h.height > kMaxPixels)
    return false;
  switch (h.colour) {
    case kPalette:
      return h.depth == 1 || h.depth == 2 || h.depth == 4 || h.depth == 8;
    case kRgb:
      return (h.depth == 8 || h.depth == 16) && !colourKey;
    case kGreyAlpha:
    case kRgba:
      return h.depth == 8 || h.depth == 16;
    default:
      return false;
  }
}

struct Chunks {
  Header header;
  std::array<std::array<uint8_t, 4>, 256> palette{};  // RGBA; entries past the palette are opaque black
  bool colourKey = false;
  std::vector<uint8_t> data;  // the IDAT chunks, joined
};

bool ReadChunks(std::span<const uint8_t> f, Chunks& c) {
  if (f.size() < kSignature.size() || std::memcmp(f.data(), kSignature.data(), kSignature.size()) != 0) return false;
  for (auto& entry : c.palette) entry = {0, 0, 0, 255};
  bool haveHeader = false;
  for (size_t at = kSignature.size(); at + 12 <= f.size();) {
    const uint32_t length = Big32(&f[at]);
    if (length > f.size() - at - 12) return false;
    const uint8_t* type = &f[at + 4];
    const uint8_t* d = &f[at + 8];
    at += 12 + length;
    if (std::memcmp(type, "IHDR", 4) == 0) {
      if (length != 13 || d[10] != 0 || d[11] != 0 || d[12] != 0) return false;  // interlaced: SDL_image
      c.header = {Big32(d), Big32(d + 4), d[8], d[9]};
      haveHeader = true;
    } else if (!haveHeader) {
      return false;
    } else if (std::memcmp(type, "PLTE", 4) == 0) {
      if (length % 3 != 0 || length / 3 > c.palette.size()) return false;
      for (uint32_t i = 0; i < length / 3; ++i) c.palette[i] = {d[3 * i], d[3 * i + 1], d[3 * i + 2], 255};
    } else if (std::memcmp(type, "tRNS", 4) == 0) {
      if (c.header.colour != kPalette) {
        c.colourKey = true;
        continue;
      }
      if (length > c.palette.size()) return false;
      for (uint32_t i = 0; i < length; ++i) c.palette[i][3] = d[i];
    } else if (std::memcmp(type, "IDAT", 4) == 0) {
      c.data.insert(c.data.end(), d, d + length);
    } else if (std::memcmp(type, "IEND", 4) == 0) {
      return Supported(c.header, c.colourKey);
    }
  }
  return false;
}

uint8_t Paeth(int a, int b, int c) {
  const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
  return static_cast<uint8_t>(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
}

// The filters that read the pixel to the left (Sub, Average, Paeth) go one pixel after another,
// each waiting for the last; with SSE2 the channels of a pixel of 4 or 8 bytes (8-bit or 16-bit
// RGBA, the most of what the game ships) are done together, as 16-bit lanes of one register, and
// two such rows are undone side by side, the lower one a pixel behind the upper (it needs the
// pixels above it and above left), so that one row's pixel is worked out while the other's waits.
#if defined(__SSE2__)
template <size_t Bpp>
__m128i LoadPixel(const uint8_t* p) {
  if constexpr (Bpp == 4) {
    int32_t v;
    std::memcpy(&v, p, 4);
    return _mm_cvtsi32_si128(v);
  } else {
    return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
  }
}

template <size_t Bpp>
void StorePixel(uint8_t* p, __m128i v) {
  if constexpr (Bpp == 4) {
    const int32_t x = _mm_cvtsi128_si32(v);
    std::memcpy(p, &x, 4);
  } else {
    _mm_storel_epi64(reinterpret_cast<__m128i*>(p), v);
  }
}

__m128i Abs16(__m128i x) { return _mm_max_epi16(x, _mm_sub_epi16(_mm_setzero_si128(), x)); }

// One row being undone, pixel after pixel. What does not wait for the pixel to the left (`a`) is
// worked out aside: the distances from above (`pa`), the choice between above and above left, and
// the selections as exclusive ors whose first half is ready before `a` is.
template <size_t Bpp>
struct RowChain {
  uint8_t filter;
  uint8_t* r;
  const uint8_t* prev;
  __m128i a = _mm_setzero_si128(), c = _mm_setzero_si128();  // 16-bit lanes; 8-bit for Sub

  void Step(size_t i) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i x = LoadPixel<Bpp>(r + i);
    if (filter == 1) {
      a = _mm_add_epi8(x, a);
      StorePixel<Bpp>(r + i, a);
      return;
    }
    const __m128i b = _mm_unpacklo_epi8(LoadPixel<Bpp>(prev + i), zero);
    __m128i guess;
    if (filter == 3) {
      guess = _mm_srli_epi16(_mm_add_epi16(a, b), 1);
    } else {
      const __m128i bc = _mm_sub_epi16(b, c), pa = Abs16(bc);
      const __m128i ac = _mm_sub_epi16(a, c);
      const __m128i pb = Abs16(ac), pc = Abs16(_mm_add_epi16(bc, ac));
      // b where pb <= pc, else c; then that where a is not nearest.
      const __m128i bOrC = _mm_xor_si128(b, _mm_and_si128(_mm_xor_si128(b, c), _mm_cmpgt_epi16(pb, pc)));
      const __m128i notA = _mm_or_si128(_mm_cmpgt_epi16(pa, pb), _mm_cmpgt_epi16(pa, pc));
      guess = _mm_xor_si128(a, _mm_and_si128(_mm_xor_si128(a, bOrC), notA));
    }
    a = _mm_and_si128(_mm_add_epi16(_mm_unpacklo_epi8(x, zero), guess), _mm_set1_epi16(0xFF));
    c = b;
    StorePixel<Bpp>(r + i, _mm_packus_epi16(a, a));
  }
};

// `upper` and, when given, the row under it; `n` bytes a row.
template <size_t Bpp>
void UnfilterChains(RowChain<Bpp> upper, const RowChain<Bpp>* lower, size_t n) {
  if (!lower) {
    for (size_t i = 0; i < n; i += Bpp) upper.Step(i);
    return;
  }
  RowChain<Bpp> under = *lower;
  upper.Step(0);
  for (size_t i = Bpp; i < n; i += Bpp) {
    upper.Step(i);
    under.Step(i - Bpp);
  }
  under.Step(n - Bpp);
}

bool Chained(uint8_t filter, size_t n, size_t bpp) {
  return (filter == 1 || filter == 3 || filter == 4) && (bpp == 4 || bpp == 8) && n % bpp == 0;
}

// Undoes row `r` (filter `filter`) and, when it can, the row after it (`next`, its filter byte
// first) the same way; false for rows left to the plain loops.
bool Unfiltered(uint8_t filter, uint8_t* r, const uint8_t* prev, size_t n, size_t bpp, uint8_t* next) {
  if (!Chained(filter, n, bpp)) return false;
  const bool pair = next && Chained(next[0], n, bpp);
  uint8_t* under = pair ? next + 1 : nullptr;
  if (bpp == 4) {
    const RowChain<4> lower{pair ? next[0] : uint8_t{0}, under, r};
    UnfilterChains<4>({filter, r, prev}, pair ? &lower : nullptr, n);
  } else {
    const RowChain<8> lower{pair ? next[0] : uint8_t{0}, under, r};
    UnfilterChains<8>({filter, r, prev}, pair ? &lower : nullptr, n);
  }
  return true;
}
#endif

// Undoes each row's filter in place; `rows` holds a filter byte before every row. The row above the
// first is all zeros, and so are the bytes left of a row's first pixel, which the loops split off.
bool Unfilter(uint8_t* rows, const Header& h) {
  const size_t n = h.RowBytes(), bpp = std::min(h.PixelBytes(), n);
  const std::vector<uint8_t> zeros(n, 0);
  const uint8_t* prev = zeros.data();
  for (uint32_t y = 0; y < h.height; ++y) {
    uint8_t* row = rows + y * (n + 1);
    uint8_t* r = row + 1;
#if defined(__SSE2__)
    uint8_t* next = y + 1 < h.height ? row + n + 1 : nullptr;
    if (Unfiltered(row[0], r, prev, n, bpp, next)) {
      if (next && Chained(next[0], n, bpp)) ++y, r = next + 1;
      prev = r;
      continue;
    }
#endif
    switch (row[0]) {
      case 0:
        break;
      case 1:
        for (size_t i = bpp; i < n; ++i) r[i] = static_cast<uint8_t>(r[i] + r[i - bpp]);
        break;
      case 2:
        for (size_t i = 0; i < n; ++i) r[i] = static_cast<uint8_t>(r[i] + prev[i]);
        break;
      case 3:
        for (size_t i = 0; i < bpp; ++i) r[i] = static_cast<uint8_t>(r[i] + prev[i] / 2);
        for (size_t i = bpp; i < n; ++i) r[i] = static_cast<uint8_t>(r[i] + ((r[i - bpp] + prev[i]) >> 1));
        break;
      case 4:
        for (size_t i = 0; i < bpp; ++i) r[i] = static_cast<uint8_t>(r[i] + prev[i]);
        for (size_t i = bpp; i < n; ++i) r[i] = static_cast<uint8_t>(r[i] + Paeth(r[i - bpp], prev[i], prev[i - bpp]));
        break;
      default:
        return false;
    }
    prev = r;
  }
  return true;
}

// One row of unfiltered samples as 8-bit RGBA (16-bit samples keep their high byte).
void ToRgba(const uint8_t* r, const Chunks& c, uint8_t* out) {
  const Header& h = c.header;
  const size_t step = h.depth == 16 ? 2 : 1;
  switch (h.colour) {
    case kPalette:
      if (h.depth == 8) {  // one byte a pixel, most of the game's pictures
        for (uint32_t x = 0; x < h.width; ++x, out += 4) std::memcpy(out, c.palette[r[x]].data(), 4);
        break;
      }
      for (uint32_t x = 0; x < h.width; ++x, out += 4) {
        const size_t bit = size_t{x} * h.depth;
        const unsigned shift = 8 - h.depth - bit % 8;
        const uint8_t index = static_cast<uint8_t>((r[bit / 8] >> shift) & ((1u << h.depth) - 1));
        std::memcpy(out, c.palette[index].data(), 4);
      }
      break;
    case kRgb:
      for (uint32_t x = 0; x < h.width; ++x, out += 4, r += 3 * step)
        out[0] = r[0], out[1] = r[step], out[2] = r[2 * step], out[3] = 255;
      break;
    case kGreyAlpha:
      for (uint32_t x = 0; x < h.width; ++x, out += 4, r += 2 * step) out[0] = out[1] = out[2] = r[0], out[3] = r[step];
      break;
    default:
      if (step == 1) {
        std::memcpy(out, r, size_t{h.width} * 4);
        break;
      }
      for (uint32_t x = 0; x < h.width; ++x, out += 4, r += 8)
        out[0] = r[0], out[1] = r[2], out[2] = r[4], out[3] = r[6];
      break;
  }
}

// RGBA to BGRA in place, a pixel as one word (which the compiler does many at a time).
void SwapRedAndBlue(uint8_t* o, uint32_t width) {
  if constexpr (std::endian::native != std::endian::little) {
    for (uint32_t x = 0; x < width; ++x) std::swap(o[4 * x], o[4 * x + 2]);
    return;
  }
  for (uint32_t x = 0; x < width; ++x) {
    uint32_t p;
    std::memcpy(&p, o + 4 * x, 4);
    p = (p & 0xFF00FF00u) | ((p >> 16) & 0xFFu) | ((p & 0xFFu) << 16);
    std::memcpy(o + 4 * x, &p, 4);
  }
}

}  // namespace

bool DecodePng(std::span<const uint8_t> file, PngLayout layout, const std::function<uint8_t*(int w, int h)>& target) {
#ifndef ZELVUNA_HAVE_LIBDEFLATE
  // Without the inflater every picture is SDL_image's.
  (void)file, (void)layout, (void)target;
  return false;
#else
  Chunks c;
  if (!ReadChunks(file, c)) return false;
  const Header& h = c.header;
  const size_t stride = h.RowBytes() + 1;
  // Not zeroed first: the inflater writes every byte or the picture is turned down.
  std::unique_ptr<uint8_t, void (*)(void*)> raw(static_cast<uint8_t*>(AllocateLargeBuffer(size_t{h.height} * stride)),
                                                std::free);
  std::unique_ptr<libdeflate_decompressor, void (*)(libdeflate_decompressor*)> inflater(libdeflate_alloc_decompressor(),
                                                                                        libdeflate_free_decompressor);
  size_t got = 0;
  if (!raw || !inflater ||
      libdeflate_zlib_decompress(inflater.get(), c.data.data(), c.data.size(), raw.get(), size_t{h.height} * stride,
                                 &got) != LIBDEFLATE_SUCCESS ||
      got != size_t{h.height} * stride || !Unfilter(raw.get(), h))
    return false;
  uint8_t* out = target(static_cast<int>(h.width), static_cast<int>(h.height));
  if (!out) return false;
  for (uint32_t y = 0; y < h.height; ++y) {
    uint8_t* o = out + size_t{y} * h.width * 4;
    ToRgba(raw.get() + y * stride + 1, c, o);
    if (layout == PngLayout::Bgra) SwapRedAndBlue(o, h.width);
  }
  return true;
#endif
}

std::optional<DecodedPng> DecodePng(std::span<const uint8_t> file, PngLayout layout) {
  DecodedPng png;
  const bool read = DecodePng(file, layout, [&](int w, int h) {
    png.width = w;
    png.height = h;
    png.pixels.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    return png.pixels.data();
  });
  if (!read) return std::nullopt;
  return png;
}

}  // namespace zelvuna
