#include "platform/desktop/SdlRenderer.hpp"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.hpp"

namespace zelvuna {

namespace {

Uint8 Byte(float v) { return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

SDL_Color ToSdl(Color c) { return {Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)}; }

// A rounded rectangle as horizontal spans.
void FillRounded(SDL_Renderer* r, const SDL_FRect& rect, float radius) {
  radius = std::min({radius, rect.w / 2, rect.h / 2});
  if (radius < 1) {
    SDL_RenderFillRectF(r, &rect);
    return;
  }
  for (int row = 0; row < static_cast<int>(std::ceil(rect.h)); ++row) {
    float y = static_cast<float>(row) + 0.5f;
    float inset = 0;
    if (y < radius) inset = radius - std::sqrt(radius * radius - (radius - y) * (radius - y));
    if (y > rect.h - radius) {
      float d = y - (rect.h - radius);
      inset = radius - std::sqrt(std::max(0.0f, radius * radius - d * d));
    }
    SDL_FRect span{rect.x + inset, rect.y + static_cast<float>(row), rect.w - 2 * inset, 1};
    SDL_RenderFillRectF(r, &span);
  }
}

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, std::string assetDir, std::string fontPath, Log& log)
    : sdl_(renderer), assetDir_(std::move(assetDir)), fontPath_(std::move(fontPath)), log_(log) {
  SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_BLEND);
}

SdlRenderer::~SdlRenderer() {
  for (auto& [name, tex] : pictures_)
    if (tex) SDL_DestroyTexture(tex);
  for (auto& [key, font] : fonts_)
    if (font) TTF_CloseFont(font);
}

SDL_Texture* SdlRenderer::Picture(const std::string& name) {
  auto it = pictures_.find(name);
  if (it != pictures_.end()) return it->second;
  std::string path = assetDir_ + "/" + name + ".png";
  SDL_Texture* tex = IMG_LoadTexture(sdl_, path.c_str());
  if (!tex) log_.Error("picture missing: " + name);
  pictures_[name] = tex;
  return tex;
}

TTF_Font* SdlRenderer::Font(int pixelSize, bool bold) {
  auto key = std::make_pair(pixelSize, bold);
  auto it = fonts_.find(key);
  if (it != fonts_.end()) return it->second;
  std::string path = fontPath_;
  if (bold) {
    std::string boldPath = path;
    auto dot = boldPath.rfind(".ttf");
    if (dot != std::string::npos) boldPath.insert(dot, "-Bold");
    if (SDL_RWops* probe = SDL_RWFromFile(boldPath.c_str(), "rb")) {
      SDL_RWclose(probe);
      path = boldPath;
    }
  }
  TTF_Font* font = TTF_OpenFont(path.c_str(), pixelSize);
  if (!font) log_.Error("font missing: " + path);
  fonts_[key] = font;
  return font;
}

void SdlRenderer::Render(const Scene& scene) {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(sdl_, &w, &h);
  Frame f{static_cast<float>(w) / kCanvasWidth, {static_cast<float>(w), static_cast<float>(h)}};
  SDL_SetRenderDrawColor(sdl_, 20, 30, 40, 255);
  SDL_RenderClear(sdl_);
  for (auto& child : scene.Root().Children()) DrawNode(*child, f);
  if (present_) SDL_RenderPresent(sdl_);
}

void SdlRenderer::DrawNode(const Node& n, const Frame& f) {
  if (!n.ActiveSelf()) return;
  Vec3 c = n.WorldPosition();
  Vec3 s = n.WorldScale();
  Vec2 size = n.RectSize();
  float pw = size.x * std::fabs(s.x) * f.scale, ph = size.y * std::fabs(s.y) * f.scale;
  float px = f.pixels.x / 2 + c.x * f.scale, py = f.pixels.y / 2 - c.y * f.scale;
  SDL_FRect r{px - pw / 2, py - ph / 2, pw, ph};
  float angle = -n.WorldRotationZ();
  if (n.image && pw > 0 && ph > 0) DrawImage(n, r, angle);
  if (n.text && !n.text->text.empty()) DrawText(n, r, angle);
  for (auto& child : n.Children()) DrawNode(*child, f);
}

void SdlRenderer::DrawImage(const Node& n, const SDL_FRect& full, float angle) {
  const ImagePart& img = *n.image;
  if (img.color.a <= 0) return;
  SDL_FRect r = full;
  float fill = std::clamp(img.fill, 0.0f, 1.0f);
  r.w *= fill;
  SDL_Color col = ToSdl(img.color);
  if (!img.picture.empty()) {
    if (SDL_Texture* tex = Picture(img.picture)) {
      int tw = 0, th = 0;
      SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
      SDL_Rect src{0, 0, static_cast<int>(static_cast<float>(tw) * fill), th};
      SDL_SetTextureColorMod(tex, col.r, col.g, col.b);
      SDL_SetTextureAlphaMod(tex, col.a);
      SDL_RenderCopyExF(sdl_, tex, &src, &r, angle, nullptr, SDL_FLIP_NONE);
      return;
    }
  }
  SDL_SetRenderDrawColor(sdl_, col.r, col.g, col.b, col.a);
  FillRounded(sdl_, r, img.cornerRadius * r.h / std::max(1.0f, n.RectSize().y));
}

void SdlRenderer::DrawText(const Node& n, const SDL_FRect& r, float angle) {
  const TextPart& t = *n.text;
  float scale = r.h / std::max(1.0f, n.RectSize().y);
  int px = std::max(6, static_cast<int>(t.fontSize * scale));
  TTF_Font* font = Font(px, t.bold);
  if (!font) return;
  TTF_SetFontWrappedAlign(font, t.align == TextAlign::Left    ? TTF_WRAPPED_ALIGN_LEFT
                                : t.align == TextAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                              : TTF_WRAPPED_ALIGN_CENTER);
  SDL_Surface* surf =
      TTF_RenderUTF8_Blended_Wrapped(font, t.text.c_str(), ToSdl(t.color), static_cast<Uint32>(std::max(1.0f, r.w)));
  if (!surf) return;
  SDL_Texture* tex = SDL_CreateTextureFromSurface(sdl_, surf);
  float tw = static_cast<float>(surf->w), th = static_cast<float>(surf->h);
  SDL_FreeSurface(surf);
  if (!tex) return;
  float x = r.x + (r.w - tw) / 2;
  if (t.align == TextAlign::Left) x = r.x;
  if (t.align == TextAlign::Right) x = r.x + r.w - tw;
  SDL_FRect dst{x, r.y + (r.h - th) / 2, tw, th};
  SDL_RenderCopyExF(sdl_, tex, nullptr, &dst, angle, nullptr, SDL_FLIP_NONE);
  SDL_DestroyTexture(tex);
}

}  // namespace zelvuna
