#pragma once
// Texts drawn to textures with SDL2_ttf (UTF-8, so Turkish letters come out), kept because the game
// draws the same texts every frame. A text is drawn in its colour (the software renderer copies an
// untinted texture several times faster) and faded when it is copied, so a fade draws nothing anew;
// a text that stays see-through gets its alpha drawn in (copied faded, it costs several times more).
// Both the fonts and the drawn texts are bounded.

#include <SDL.h>
#include <SDL_ttf.h>

#include <compare>
#include <string>
#include <tuple>

#include "platform/engine/Parts.hpp"
#include "platform/sdl/LruCache.hpp"

namespace zelvuna {

class Log;

class TextCache {
 public:
  static constexpr size_t kMaxTexts = 256;
  static constexpr size_t kMaxTextBytes = 8u << 20;
  static constexpr size_t kMaxFonts = 10;

  TextCache(SDL_Renderer* renderer, std::string fontPath, Log& log);

  struct Key {
    std::string text;
    int pixels = 0;  // font size
    int wrap = 0;    // line length in pixels; 0 breaks lines only at line breaks
    bool bold = false;
    TextAlign align = TextAlign::Center;
    Uint32 rgb = 0xFFFFFF;
    Uint8 alpha = 255;  // drawn in; a text that fades draws with 255 and is faded as it is copied
    // Spelled out: the web build's C++ library has no <=> for std::string.
    bool operator<(const Key& o) const {
      return std::tie(text, pixels, wrap, bold, align, rgb, alpha) <
             std::tie(o.text, o.pixels, o.wrap, o.bold, o.align, o.rgb, o.alpha);
    }
  };
  struct Drawn {
    SDL_Texture* texture = nullptr;  // nullptr for a text that draws nothing (only spaces)
    int width = 0;
    int height = 0;
  };
  // Nullptr when there is no font.
  const Drawn* Get(const Key& key);
  // Draws the text ahead of its first use; true when that was done now.
  bool Warm(const Key& key);

  // Height in pixels of the text drawn with `key`'s font, size and wrap (0 without a font); kept,
  // since fitting a text measures it at several sizes.
  int Height(const Key& key);

  // The pixel format texts are drawn to (the software renderer copies them fastest in the target's
  // own). Drops the texts drawn in another.
  void SetFormat(Uint32 format);

  size_t TextsHeld() const { return texts_.Size(); }

 private:
  TTF_Font* Font(int pixels, bool bold);
  Drawn Draw(const Key& key);

  SDL_Renderer* sdl_;
  std::string fontPath_;
  std::string boldPath_;
  Log& log_;
  bool fontMissing_ = false;
  Uint32 format_ = SDL_PIXELFORMAT_ARGB8888;
  LruCache<std::pair<int, bool>, TTF_Font*> fonts_;
  LruCache<Key, Drawn> texts_;
  LruCache<Key, int> heights_;
};

}  // namespace zelvuna
