#pragma once
// The renderer's pictures, decoded on first use. Card pictures ("cards/kartNNN", large, hundreds of
// them) are kept for the few most recently drawn only; every other picture (sprites, bricks) stays
// once loaded. A missing picture is logged once and then draws as nothing.
//
// The software renderer scales a picture pixel by pixel each time it is drawn, which costs more than
// all the rest of a frame; for it, a picture drawn at the same size in two frames gets a copy scaled
// once (smoothly) to that size, and is copied unscaled from then on. Those copies are bounded too.

#include <SDL.h>

#include <compare>
#include <map>
#include <set>
#include <string>

#include "platform/desktop/LruCache.hpp"

namespace zelvuna {

class Log;

class PictureCache {
 public:
  static constexpr size_t kMaxCards = 12;

  // `assetDir`/name.png is the file of picture `name`.
  PictureCache(SDL_Renderer* renderer, std::string assetDir, Log& log);
  ~PictureCache();
  PictureCache(const PictureCache&) = delete;
  PictureCache& operator=(const PictureCache&) = delete;

  struct Picture {
    SDL_Texture* texture = nullptr;
    int width = 0;
    int height = 0;
    bool alpha = false;             // has transparent pixels of its own
    SDL_Surface* pixels = nullptr;  // the decoded picture, kept for scaled copies (software only)
  };
  // Nullptr when the picture cannot be loaded.
  const Picture* Get(const std::string& name);

  // Picture `name` scaled to exactly w × h pixels, when that size has been asked for before and the
  // renderer is a software one; nullptr otherwise (draw the picture scaled).
  SDL_Texture* Scaled(const std::string& name, const Picture& picture, int w, int h);

  size_t CardsHeld() const { return cards_.Size(); }
  // The renderer scales smoothly by itself (a GPU); false for the software renderer.
  bool Smooth() const { return smooth_; }

 private:
  static constexpr size_t kMaxScaled = 512;
  static constexpr size_t kMaxScaledBytes = 96u << 20;
  struct ScaledKey {
    std::string name;
    int w;
    int h;
    auto operator<=>(const ScaledKey&) const = default;
  };

  Picture Load(const std::string& name);
  SDL_Texture* MakeScaled(const Picture& picture, int w, int h);

  SDL_Renderer* sdl_;
  std::string assetDir_;
  Log& log_;
  bool smooth_;  // the renderer scales smoothly (a GPU); the software one stays with nearest pixels
  std::map<std::string, Picture> kept_;
  LruCache<std::string, Picture> cards_;
  std::set<std::string> missing_;
  // A size seen once holds no copy yet (nullptr): animations ask for a new size every frame.
  LruCache<ScaledKey, SDL_Texture*> scaled_;
};

}  // namespace zelvuna
