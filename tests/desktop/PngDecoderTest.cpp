// The game's own PNG reader gives the very pixels SDL_image gives, for every picture the game ships,
// and turns down what it does not read without reading past the bytes it is given.

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "HeadlessGame.hpp"
#include "platform/sdl/PngDecoder.hpp"

namespace zelvuna {
namespace {

std::vector<uint8_t> ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// SDL_image's pixels in RGBA byte order, as the renderer converts them.
std::vector<uint8_t> ReferencePixels(const std::filesystem::path& p, int& w, int& h) {
  SDL_Surface* loaded = IMG_Load(p.string().c_str());
  if (!loaded) return {};
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (!rgba) return {};
  w = rgba->w;
  h = rgba->h;
  std::vector<uint8_t> out(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  for (int y = 0; y < h; ++y)
    std::memcpy(out.data() + static_cast<size_t>(y) * static_cast<size_t>(w) * 4,
                static_cast<uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * static_cast<size_t>(rgba->pitch),
                static_cast<size_t>(w) * 4);
  SDL_FreeSurface(rgba);
  return out;
}

TEST(PngDecoder, EveryShippedPictureDecodesAsSdlImageDecodesIt) {
  size_t pictures = 0;
  // The game's pictures, and the fuzzer's seeds: a sub-byte palette with transparency, 16-bit grey,
  // every row filter.
  std::vector<std::filesystem::path> files;
  for (const char* dir : {"/assets", "/tests/fuzz/corpus/png"})
    for (const auto& e : std::filesystem::recursive_directory_iterator(SourceAssetRoot() + dir))
      if (e.path().extension() == ".png") files.push_back(e.path());
  for (const std::filesystem::path& path : files) {
    const std::filesystem::directory_entry e(path);
    ++pictures;
    int w = 0, h = 0;
    const std::vector<uint8_t> expected = ReferencePixels(e.path(), w, h);
    ASSERT_FALSE(expected.empty()) << e.path();
    const auto own = DecodePng(ReadFile(e.path()), PngLayout::Rgba);
    ASSERT_TRUE(own) << e.path() << ": not read";
    ASSERT_EQ(own->width, w) << e.path();
    ASSERT_EQ(own->height, h) << e.path();
    ASSERT_TRUE(own->pixels == expected) << e.path();
    const auto bgra = DecodePng(ReadFile(e.path()), PngLayout::Bgra);
    ASSERT_TRUE(bgra && bgra->pixels[0] == expected[2] && bgra->pixels[2] == expected[0]) << e.path();
  }
  EXPECT_GT(pictures, 300u);
}

TEST(PngDecoder, WhatItCannotReadIsTurnedDown) {
  const std::vector<uint8_t> good = ReadFile(SourceAssetRoot() + "/assets/sprites/yildiz.png");
  ASSERT_TRUE(DecodePng(good, PngLayout::Rgba));
  for (size_t cut : {size_t{0}, size_t{7}, size_t{33}, good.size() / 2, good.size() - 13})
    EXPECT_FALSE(DecodePng(std::span(good).first(cut), PngLayout::Rgba)) << cut;
  std::vector<uint8_t> interlaced = good;
  interlaced[8 + 8 + 12] = 1;  // the header's interlace method
  EXPECT_FALSE(DecodePng(interlaced, PngLayout::Rgba));
  std::vector<uint8_t> huge = good;
  huge[8 + 8] = 0x7F;  // a width of two thousand million
  EXPECT_FALSE(DecodePng(huge, PngLayout::Rgba));
}

}  // namespace
}  // namespace zelvuna
