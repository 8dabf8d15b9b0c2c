#pragma once
// The renderer's pictures, decoded on first use. Card pictures ("cards/kartNNN", large, hundreds of
// them) are kept for the few most recently drawn only; every other picture (sprites, bricks) stays
// once loaded. A missing picture is logged once and then draws as nothing. Where pictures are
// fetched as they are first shown (LazyFiles: the browser's card pictures), one on its way draws as
// nothing too, and from the frame after it has arrived as any other.
//
// The software renderer scales, tints and blends a picture pixel by pixel each time it is drawn, and
// does so fastest from pixels in the target's own format; such a copy costs more than all the rest
// of a frame. For it, pictures are decoded to the target's format, and a picture drawn at the same
// size and tint in two frames gets a copy scaled (smoothly) and tinted once, which is copied
// unchanged from then on. Those copies are bounded too. Each picture and copy knows which of its
// parts are solid, see-through or neither (PictureSpans), found once when it is made. The decoded
// pixels are not kept beside the texture: the software renderer's texture is itself those pixels.

#include <SDL.h>

#include <compare>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "platform/sdl/LruCache.hpp"
#include "platform/sdl/PictureSpans.hpp"

namespace zelvuna {

class LazyFiles;
class Log;

class PictureCache {
 public:
  static constexpr size_t kMaxCards = 2;
  static constexpr Uint32 kWhite = 0xFFFFFF;

  // `assetDir`/name.png is the file of picture `name`.
  PictureCache(SDL_Renderer* renderer, std::string assetDir, Log& log);
  ~PictureCache();
  PictureCache(const PictureCache&) = delete;
  PictureCache& operator=(const PictureCache&) = delete;

  // Pixels ready to be copied one for one, and where they are solid (software renderer only).
  struct Copy {
    SDL_Texture* texture = nullptr;
    int width = 0;
    int height = 0;
    PictureSpans spans;
    Uint8 alpha = 255;  // the alpha it has been multiplied by
  };
  struct Picture {
    SDL_Texture* texture = nullptr;
    int width = 0;
    int height = 0;
    bool alpha = false;  // has transparent pixels of its own
    Copy own;            // the picture itself, untinted (software renderer only)
  };
  // Nullptr when the picture cannot be loaded, or is still being fetched.
  const Picture* Get(const std::string& name);
  // Decodes picture `name` ahead of its first draw; true when that was done now. Card pictures are
  // left alone (only a few are kept), and so are pictures not on the disk yet.
  bool Warm(const std::string& name);
  // Where picture files not on the disk yet are fetched from (none: every picture is on the disk).
  void SetLazyFiles(LazyFiles* files) { lazy_ = files; }

  // Picture `name` at exactly w × h pixels with its colours multiplied by `tint` (0xRRGGBB) and its
  // alpha by `alpha`, to be copied one for one: the picture itself at its own size untinted, else a
  // copy once that size, tint and alpha have been asked for before; nullptr otherwise (draw the
  // picture scaled and tinted), and always on a renderer that scales by itself.
  const Copy* Prepared(const std::string& name, const Picture& picture, int w, int h, Uint32 tint, Uint8 alpha = 255);
  // The same, without asking for it: nullptr when it has not been made or has gone since.
  const Copy* Made(const std::string& name, const Picture& picture, int w, int h, Uint32 tint, Uint8 alpha = 255);

  // The pixel format of the software renderer's target (the pictures are decoded to match it; a
  // window's is found by itself). Drops what has been decoded for another format.
  void SetTargetFormat(Uint32 format);

  // The format pictures are decoded to, and a texture of these pixels in it that can be read back
  // (software renderer).
  Uint32 Format() const { return format_; }
  SDL_Texture* Upload(const SDL_Surface* pixels) const;

  size_t CardsHeld() const { return cards_.Size(); }
  size_t CopyBytes() const { return copies_.Cost(); }
  // The renderer scales smoothly by itself (a GPU); false for the software renderer.
  bool Smooth() const { return smooth_; }

 private:
  static constexpr size_t kMaxAsked = 512;
  static constexpr int64_t kEagerPixels = 256 * 256;
  static constexpr size_t kMaxCopies = 256;
  static constexpr size_t kMaxCopyBytes = 24u << 20;
  struct CopyKey {
    std::string name;
    int w;
    int h;
    Uint32 tint;
    Uint8 alpha;
    // Spelled out: the web build's C++ library has no <=> for std::string.
    bool operator<(const CopyKey& o) const {
      return std::tie(name, w, h, tint, alpha) < std::tie(o.name, o.w, o.h, o.tint, o.alpha);
    }
  };

  std::string PathOf(const std::string& name) const { return assetDir_ + "/" + name + ".png"; }
  Picture Load(const std::string& name);
  SDL_Surface* DecodeOwn(const std::vector<uint8_t>& file) const;
  bool DecodeIntoTexture(const std::vector<uint8_t>& file, Picture& p) const;
  Copy* MakeCopy(const Picture& picture, int w, int h, Uint32 tint, Uint8 alpha);
  bool Fading(const CopyKey& key);
  SDL_Surface* Lock(SDL_Texture* t, int w, int h) const;
  void Unlock(SDL_Texture* t, SDL_Surface* s) const;
  void Clear();

  SDL_Renderer* sdl_;
  std::string assetDir_;
  Log& log_;
  LazyFiles* lazy_ = nullptr;
  bool smooth_;    // the renderer scales smoothly (a GPU); the software one stays with nearest pixels
  Uint32 format_;  // what pictures are decoded to
  std::map<std::string, Picture> kept_;
  LruCache<std::string, Picture> cards_;
  std::set<std::string> missing_;
  // A small picture's size and tint seen once gets no copy yet: animations ask for a new one every
  // frame (a large one's is made at once: drawing it scaled costs more). Kept apart
  // from the copies, so that they never push a copy out.
  LruCache<CopyKey, bool> asked_;
  // The alpha a large faded picture was last asked for, by its key with alpha 0.
  LruCache<CopyKey, Uint8> alphas_;
  LruCache<CopyKey, Copy*> copies_;
};

}  // namespace zelvuna
