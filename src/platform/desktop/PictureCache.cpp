/*
 * Loads PNG pictures into textures by name and, for a software renderer, makes copies scaled on
 * the CPU. Get checks the names that failed before, then the bounded card cache or the permanent
 * map, and calls Load only when the name is in none of them. Scaled works from the surface that
 * Load keeps in the picture, so on a hardware renderer, where that surface is freed, it gives
 * nothing. The cache owns the textures it hands out; callers must not destroy them.
 */
#include "platform/desktop/PictureCache.hpp"

#include <SDL_image.h>

#include "platform/engine/Log.hpp"

namespace zelvuna {

namespace {

bool IsCard(const std::string& name) { return name.starts_with("cards/"); }

void Destroy(PictureCache::Picture& p) {
  if (p.texture) SDL_DestroyTexture(p.texture);
  if (p.pixels) SDL_FreeSurface(p.pixels);
  p.texture = nullptr;
  p.pixels = nullptr;
}

// Reads alpha from the top byte of each pixel, which is right only for the ARGB8888 surface that
// Load passes. Rows are stepped by pitch because they may be padded.
bool Opaque(const SDL_Surface* s) {
  for (int y = 0; y < s->h; ++y) {
    const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < s->w; ++x)
      if ((row[x] >> 24) != 0xFF) return false;
  }
  return true;
}

bool ScalesSmoothly(SDL_Renderer* r) {
  SDL_RendererInfo info;
  return SDL_GetRendererInfo(r, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) == 0;
}

}  // namespace

PictureCache::PictureCache(SDL_Renderer* renderer, std::string assetDir, Log& log)
    : sdl_(renderer),
      assetDir_(std::move(assetDir)),
      log_(log),
      smooth_(ScalesSmoothly(renderer)),
      cards_(kMaxCards, SIZE_MAX, Destroy),
      scaled_(kMaxScaled, kMaxScaledBytes, [](SDL_Texture*& t) {
        if (t) SDL_DestroyTexture(t);
      }) {}

PictureCache::~PictureCache() {
  // SDL frees a renderer's textures along with it, so this has to run while the renderer still
  // exists.
  scaled_.Clear();
  for (auto& [name, p] : kept_) Destroy(p);
  cards_.Clear();
}

// Decoded as 32-bit ARGB, the format that SDL blits fastest on the software renderer's surfaces.
PictureCache::Picture PictureCache::Load(const std::string& name) {
  Picture p;
  std::string path = assetDir_ + "/" + name + ".png";
  SDL_Surface* decoded = IMG_Load(path.c_str());
  SDL_Surface* argb = decoded ? SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
  if (decoded) SDL_FreeSurface(decoded);
  if (argb) p.texture = SDL_CreateTextureFromSurface(sdl_, argb);
  if (!p.texture) {
    log_.Error("picture missing: " + name + " (" + (decoded ? SDL_GetError() : IMG_GetError()) + ")");
    if (argb) SDL_FreeSurface(argb);
    return p;
  }
  p.width = argb->w;
  p.height = argb->h;
  p.alpha = !Opaque(argb);
  SDL_SetTextureBlendMode(p.texture, p.alpha ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
  if (smooth_) {
    SDL_SetTextureScaleMode(p.texture, SDL_ScaleModeLinear);
    SDL_FreeSurface(argb);
  } else {
    p.pixels = argb;
  }
  return p;
}

SDL_Texture* PictureCache::MakeScaled(const Picture& picture, int w, int h) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!s) return nullptr;
  SDL_Texture* t = nullptr;
  if (SDL_SoftStretchLinear(picture.pixels, nullptr, s, nullptr) == 0) t = SDL_CreateTextureFromSurface(sdl_, s);
  SDL_FreeSurface(s);
  if (t) SDL_SetTextureBlendMode(t, picture.alpha ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
  return t;
}

SDL_Texture* PictureCache::Scaled(const std::string& name, const Picture& picture, int w, int h) {
  if (!picture.pixels || w <= 0 || h <= 0 || (w == picture.width && h == picture.height)) return nullptr;
  ScaledKey key{name, w, h};
  SDL_Texture** seen = scaled_.Find(key);
  // The first request stores only a null marker of cost 0, and the second finds it and makes the
  // copy. If that fails the marker stays, so the next request tries again.
  if (!seen) {
    scaled_.Put(key, nullptr, 0);
    return nullptr;
  }
  if (*seen) return *seen;
  SDL_Texture* made = MakeScaled(picture, w, h);
  if (!made) return nullptr;
  return scaled_.Put(key, made, static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
}

const PictureCache::Picture* PictureCache::Get(const std::string& name) {
  if (name.empty() || missing_.contains(name)) return nullptr;
  if (IsCard(name)) {
    if (Picture* p = cards_.Find(name)) return p;
  } else if (auto it = kept_.find(name); it != kept_.end()) {
    return &it->second;
  }
  Picture p = Load(name);
  if (!p.texture) {
    missing_.insert(name);
    return nullptr;
  }
  // A card's pointer is good only until later cards push it out, so use it before asking for
  // others; pointers into the map stay valid as it grows.
  if (IsCard(name)) return &cards_.Put(name, p, 1);
  return &kept_.emplace(name, p).first->second;
}

}  // namespace zelvuna
