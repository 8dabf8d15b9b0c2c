/*
 * Renders wrapped UTF-8 text to textures and keeps the results under a key of everything that
 * affects the picture. Get answers from texts_ or goes through Draw, which takes a font from Font,
 * renders a surface, converts it to format_, fades it and uploads it. Height lays the text out the
 * same way but keeps just the number. They share fontMissing_: once a font fails to open, no other
 * is opened and no new text is drawn.
 */
#include "platform/sdl/TextCache.hpp"

#include "platform/engine/Log.hpp"
#include "platform/sdl/MemoryTrim.hpp"

namespace zelvuna {

namespace {

// Multiplies the alpha of a 32-bit surface by `alpha`, as fading it when it is copied does.
void Fade(SDL_Surface* s, Uint8 alpha) {
  const SDL_PixelFormat& f = *s->format;
  if (f.BytesPerPixel != 4 || f.Amask == 0) return;
  Uint8 times[256];
  // A table spares a multiplication and division per pixel. With alpha 128, a pixel alpha of 200
  // becomes 200 * 128 / 255 = 100, rounded down.
  for (Uint32 v = 0; v < 256; ++v) times[v] = static_cast<Uint8>(v * alpha / 255);
  for (int y = 0; y < s->h; ++y) {
    // The pitch counts bytes and may exceed four times the width, so the row is found in bytes
    // before the cast to pixels.
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch);
    for (int x = 0; x < s->w; ++x) {
      Uint32 p = row[x];
      row[x] = (p & ~f.Amask) | (Uint32{times[(p & f.Amask) >> f.Ashift]} << f.Ashift);
    }
  }
}

bool Exists(const std::string& path) {
  SDL_RWops* f = SDL_RWFromFile(path.c_str(), "rb");
  if (!f) return false;
  SDL_RWclose(f);
  return true;
}

// DejaVuSans.ttf has its bold face beside it as DejaVuSans-Bold.ttf.
std::string BoldBeside(const std::string& path) {
  std::string bold = path;
  auto dot = bold.rfind(".ttf");
  if (dot == std::string::npos) return path;
  bold.insert(dot, "-Bold");
  // Without a bold file the regular one serves for bold as well.
  return Exists(bold) ? bold : path;
}

int WrappedAlign(TextAlign a) {
  switch (a) {
    case TextAlign::Left:
      return TTF_WRAPPED_ALIGN_LEFT;
    case TextAlign::Right:
      return TTF_WRAPPED_ALIGN_RIGHT;
    case TextAlign::Center:
      break;
  }
  return TTF_WRAPPED_ALIGN_CENTER;
}

SDL_Color Rgb(Uint32 rgb) {
  return {static_cast<Uint8>(rgb >> 16), static_cast<Uint8>(rgb >> 8), static_cast<Uint8>(rgb), 255};
}

}  // namespace

// fontPath_ is declared before boldPath_ and so is set first; BoldBeside reads the member because
// the parameter has been moved from.
TextCache::TextCache(SDL_Renderer* renderer, std::string fontPath, Log& log)
    : sdl_(renderer),
      fontPath_(std::move(fontPath)),
      boldPath_(BoldBeside(fontPath_)),
      log_(log),
      fonts_(kMaxFonts, SIZE_MAX,
             [](TTF_Font*& f) {
               if (f) TTF_CloseFont(f);
             }),
      texts_(kMaxTexts, kMaxTextBytes, [](Drawn& d) {
        if (d.texture) SDL_DestroyTexture(d.texture);
        NoteFreedPixels(static_cast<size_t>(d.width) * static_cast<size_t>(d.height) * 4);
      }),
      heights_(kMaxTexts * 4, SIZE_MAX, [](int&) {}) {}

TTF_Font* TextCache::Font(int pixels, bool bold) {
  auto key = std::make_pair(pixels, bold);
  if (TTF_Font** f = fonts_.Find(key)) return *f;
  if (fontMissing_) return nullptr;
  const std::string& path = bold ? boldPath_ : fontPath_;
  TTF_Font* font = TTF_OpenFont(path.c_str(), pixels);
  if (!font) {
    log_.Error("font missing: " + path + " (" + TTF_GetError() + ")");
    fontMissing_ = true;
    return nullptr;
  }
  return fonts_.Put(key, font, 1);
}

TextCache::Drawn TextCache::Draw(const Key& key) {
  Drawn d;
  TTF_Font* font = Font(key.pixels, key.bold);
  if (!font) return d;
  // The alignment is state of the font, which texts of other alignments share, so it is set before
  // each drawing.
  TTF_SetFontWrappedAlign(font, WrappedAlign(key.align));
  SDL_Surface* surface =
      TTF_RenderUTF8_Blended_Wrapped(font, key.text.c_str(), Rgb(key.rgb), static_cast<Uint32>(key.wrap));
  if (!surface) return d;  // only spaces: nothing to draw
  if (surface->format->format != format_) {
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, format_, 0);
    SDL_FreeSurface(surface);
    if (!(surface = converted)) return d;
  }
  // Fading edits the surface's pixels, so it has to come before the upload copies them into the
  // texture.
  if (key.alpha < 255) Fade(surface, key.alpha);
  d.texture = SDL_CreateTextureFromSurface(sdl_, surface);
  d.width = surface->w;
  d.height = surface->h;
  SDL_FreeSurface(surface);
  if (d.texture) SDL_SetTextureBlendMode(d.texture, SDL_BLENDMODE_BLEND);
  return d;
}

int TextCache::Height(const Key& key) {
  Key k = key;
  k.rgb = 0xFFFFFF, k.alpha = 255, k.align = TextAlign::Left;  // none of these changes the height
  if (int* h = heights_.Find(k)) return *h;
  TTF_Font* font = Font(k.pixels, k.bold);
  if (!font) return 0;
  SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(font, k.text.c_str(), Rgb(k.rgb), static_cast<Uint32>(k.wrap));
  int h = s ? s->h : 0;
  if (s) SDL_FreeSurface(s);
  return heights_.Put(k, h, 1);
}

void TextCache::SetFormat(Uint32 format) {
  if (format == format_) return;
  // Heights and fonts do not depend on the pixel format and stay.
  texts_.Clear();
  format_ = format;
}

bool TextCache::Warm(const Key& key) {
  if (fontMissing_ || texts_.Find(key)) return false;
  return Get(key) != nullptr;
}

const TextCache::Drawn* TextCache::Get(const Key& key) {
  if (Drawn* d = texts_.Find(key)) return d;
  if (fontMissing_) return nullptr;
  Drawn d = Draw(key);
  // Draw may just have failed to open the font, and that empty result is not stored. A text of
  // only spaces is stored, with 0 bytes, so it is not rendered again.
  if (fontMissing_) return nullptr;
  size_t bytes = static_cast<size_t>(d.width) * static_cast<size_t>(d.height) * 4;
  return &texts_.Put(key, d, bytes);
}

}  // namespace zelvuna
