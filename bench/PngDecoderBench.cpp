// Decoding the game's largest pictures: our PNG reader (libdeflate) beside SDL_image (libpng and
// zlib) with the conversion the renderer then makes. One iteration decodes one picture.

#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>

#include "HeadlessGame.hpp"
#include "platform/sdl/PngDecoder.hpp"

namespace zelvuna {
namespace {

// Both benchmarks take an index into this list as their argument, so a picture added here is
// measured only once the upper bound of both DenseRange(0, 3) calls is raised.
const char* const kPictures[] = {"sprites/oyun_zemin", "sprites/kart_menu", "cards/kart000", "sprites/jeton"};

std::string PathOf(const benchmark::State& state) {
  return SourceAssetRoot() + "/assets/" + kPictures[state.range(0)] + ".png";
}

void BM_DecodePictureOwn(benchmark::State& state) {
  // Read once before the timed loop, so an iteration decodes from memory and includes no file
  // access.
  std::ifstream in(PathOf(state), std::ios::binary);
  const std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  for (auto _ : state) {
    auto png = DecodePng(file, PngLayout::Bgra);
    if (!png) state.SkipWithError("not read");
    benchmark::DoNotOptimize(png);
  }
  state.SetLabel(kPictures[state.range(0)]);
}
BENCHMARK(BM_DecodePictureOwn)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

void BM_DecodePictureSdlImage(benchmark::State& state) {
  const std::string path = PathOf(state);
  for (auto _ : state) {
    SDL_Surface* s = IMG_Load(path.c_str());
    // On a little-endian machine ARGB8888 lies in memory as B, G, R, A, the order PngLayout::Bgra
    // names. A failed load leaves both pointers null, which SDL_FreeSurface accepts.
    SDL_Surface* c = s ? SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
    if (!c) state.SkipWithError("not read");
    SDL_FreeSurface(s);
    SDL_FreeSurface(c);
  }
  state.SetLabel(kPictures[state.range(0)]);
}
BENCHMARK(BM_DecodePictureSdlImage)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zelvuna
