// The pictures' PNG reader on arbitrary bytes: it decodes or turns down, and what it decodes has
// exactly the pixels its size says.

#include <cstddef>
#include <cstdint>

#include "platform/sdl/PngDecoder.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  for (auto layout : {zelvuna::PngLayout::Rgba, zelvuna::PngLayout::Bgra})
    if (auto png = zelvuna::DecodePng({data, size}, layout))
      if (png->pixels.size() != static_cast<size_t>(png->width) * static_cast<size_t>(png->height) * 4)
        __builtin_trap();
  return 0;
}
