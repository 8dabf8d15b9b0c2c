#pragma once
// A PNG reader for the pictures the game ships: non-interlaced, 8 or 16 bits a channel, RGB(A),
// grey with alpha, or a palette (with its transparency). It inflates with libdeflate, which is
// several times faster than zlib, and writes the pixels in the byte order the renderer draws with;
// the chunks' checksums are not checked (the files are the game's own). What it does not read is
// left to SDL_image (the caller falls back). Bounded on any bytes: sizes are checked before use.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace zelvuna {

struct DecodedPng {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // width * height * 4 bytes, rows top to bottom
};

// The byte order of a decoded pixel in memory.
enum class PngLayout { Rgba, Bgra };

// Decodes into the buffer `target` gives for the picture's size (width * height * 4 bytes, rows
// top to bottom, written whole); false for what is no PNG this reader takes (the caller then asks
// SDL_image) or when `target` gives no buffer.
bool DecodePng(std::span<const uint8_t> file, PngLayout layout, const std::function<uint8_t*(int w, int h)>& target);
// The same into pixels of its own; nothing for what it does not take.
std::optional<DecodedPng> DecodePng(std::span<const uint8_t> file, PngLayout layout);

}  // namespace zelvuna
