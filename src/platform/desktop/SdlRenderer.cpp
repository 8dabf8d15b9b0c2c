#include "platform/desktop/SdlRenderer.hpp"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.hpp"

namespace zelvuna {

namespace {

// Texts are drawn at most this big and scaled beyond it.
constexpr int kMaxFontPixels = 400;
// While a text is being scaled (a pulse, a panel growing) its font size moves along steps this far
// apart, and the drawn text is scaled to the exact size: a few sizes serve a whole animation.
constexpr float kFontStep = 1.06f;
constexpr int kDotSize = 64;

Uint8 Byte(float v) { return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

SDL_Color ToSdl(Color c) { return {Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)}; }

SDL_BlendMode BlendFor(Uint8 alpha) { return alpha == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND; }

bool Upright(float degrees) { return std::fabs(std::remainder(degrees, 360.0f)) < 0.01f; }

int FontPixels(float exact, bool atRest) {
  float px = atRest ? std::round(exact) : std::round(std::pow(kFontStep, std::ceil(std::log(exact) / std::log(kFontStep))));
  return std::clamp(static_cast<int>(px), 4, kMaxFontPixels);
}

float Lerp(float a, float b, float t) { return a + (b - a) * t; }

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, std::string assetDir, std::string fontPath, Log& log)
    : sdl_(renderer), log_(log), pictures_(renderer, std::move(assetDir), log), texts_(renderer, std::move(fontPath), log) {}

SdlRenderer::~SdlRenderer() {
  if (dot_) SDL_DestroyTexture(dot_);
}

SDL_FPoint SdlRenderer::ToScreen(Vec2 c) const {
  return {screen_.x / 2 + c.x * pixelsPerUnit_, screen_.y / 2 - c.y * pixelsPerUnit_};
}

SdlRenderer::Placement SdlRenderer::Place(const Node& n) const {
  Vec3 s = n.WorldScale();
  Vec2 size = n.RectSize();
  Placement p;
  p.centre = ToScreen(n.WorldPosition().XY());
  p.scaleX = std::fabs(s.x) * pixelsPerUnit_;
  p.scaleY = std::fabs(s.y) * pixelsPerUnit_;
  p.width = size.x * p.scaleX;
  p.height = size.y * p.scaleY;
  p.degrees = -n.WorldRotationZ();
  int flip = (s.x < 0 ? SDL_FLIP_HORIZONTAL : 0) | (s.y < 0 ? SDL_FLIP_VERTICAL : 0);
  p.flip = static_cast<SDL_RendererFlip>(flip);
  return p;
}

void SdlRenderer::Render(const Scene& scene) {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(sdl_, &w, &h);
  screen_ = {static_cast<float>(w), static_cast<float>(h)};
  pixelsPerUnit_ = screen_.x / kCanvasWidth;
  now_ = scene.GetEngine().Time();
  SDL_SetRenderDrawColor(sdl_, 20, 30, 40, 255);
  SDL_RenderClear(sdl_);
  DrawNode(scene.Root());
  if (present_) SDL_RenderPresent(sdl_);
}

void SdlRenderer::DrawNode(const Node& n) {
  if (!n.ActiveSelf()) return;
  if (n.trail) DrawTrail(n);
  if (n.particles) DrawParticles(n);
  if (n.image || n.text) {
    Placement at = Place(n);
    if (n.image) DrawImage(n, at);
    if (n.text) DrawText(n, at);
  }
  if (n.polyline) DrawLine(n);
  for (auto& child : n.Children()) DrawNode(*child);
}

void SdlRenderer::DrawImage(const Node& n, const Placement& at) {
  const ImagePart& img = *n.image;
  if (img.color.a <= 0 || img.fill <= 0 || at.width < 0.5f || at.height < 0.5f) return;
  if (img.picture.empty()) return DrawPlain(n, at);
  // A missing picture has been logged once and draws as nothing.
  if (const PictureCache::Picture* pic = pictures_.Get(img.picture)) DrawPicture(*pic, n, at);
}

void SdlRenderer::DrawPicture(const PictureCache::Picture& pic, const Node& n, const Placement& at) {
  const ImagePart& img = *n.image;
  float fill = std::min(img.fill, 1.0f);
  SDL_Color col = ToSdl(img.color);
  SDL_SetTextureColorMod(pic.texture, col.r, col.g, col.b);
  SDL_SetTextureAlphaMod(pic.texture, col.a);
  SDL_SetTextureBlendMode(pic.texture, pic.alpha || col.a < 255 ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
  SDL_Rect src{0, 0, std::max(1, static_cast<int>(std::lround(static_cast<float>(pic.width) * fill))), pic.height};
  SDL_FRect dst{at.centre.x - at.width / 2, at.centre.y - at.height / 2, at.width * fill, at.height};
  if (Upright(at.degrees) && at.flip == SDL_FLIP_NONE) {
    int w = static_cast<int>(std::lround(at.width)), h = static_cast<int>(std::lround(at.height));
    if (SDL_Texture* scaled = pictures_.Scaled(img.picture, pic, w, h)) {
      // Pixel for pixel: whole pixels on both sides, so nothing is scaled again.
      SDL_SetTextureColorMod(scaled, col.r, col.g, col.b);
      SDL_SetTextureAlphaMod(scaled, col.a);
      SDL_SetTextureBlendMode(scaled, pic.alpha || col.a < 255 ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
      int fw = std::max(1, static_cast<int>(std::lround(static_cast<float>(w) * fill)));
      SDL_Rect part{0, 0, fw, h};
      SDL_Rect whole{static_cast<int>(std::lround(dst.x)), static_cast<int>(std::lround(dst.y)), fw, h};
      SDL_RenderCopy(sdl_, scaled, &part, &whole);
      return;
    }
    SDL_RenderCopyF(sdl_, pic.texture, &src, &dst);
    return;
  }
  // Turned about the node's centre, also when only part of it is filled.
  SDL_FPoint pivot{at.width / 2, at.height / 2};
  SDL_RenderCopyExF(sdl_, pic.texture, &src, &dst, at.degrees, &pivot, at.flip);
}

void SdlRenderer::DrawPlain(const Node& n, const Placement& at) {
  const ImagePart& img = *n.image;
  SDL_Color col = ToSdl(img.color);
  float w = at.width * std::min(img.fill, 1.0f), h = at.height;
  float radius = std::clamp(img.cornerRadius * std::min(at.scaleX, at.scaleY), 0.0f, std::min(w, h) / 2);
  if (!Upright(at.degrees)) {
    mesh_.Rect(at.centre, -at.width / 2, -h / 2, w, h, radius, at.degrees, col);
    return FlushMesh(nullptr);
  }
  SDL_FRect r{at.centre.x - at.width / 2, at.centre.y - h / 2, w, h};
  SDL_SetRenderDrawBlendMode(sdl_, BlendFor(col.a));
  SDL_SetRenderDrawColor(sdl_, col.r, col.g, col.b, col.a);
  if (radius < 1) {
    SDL_RenderFillRectF(sdl_, &r);
    return;
  }
  // Three rectangles and four quarter discs, none over another, so a see-through one stays even.
  const SDL_FRect bands[3] = {{r.x + radius, r.y, r.w - 2 * radius, r.h},
                              {r.x, r.y + radius, radius, r.h - 2 * radius},
                              {r.x + r.w - radius, r.y + radius, radius, r.h - 2 * radius}};
  SDL_RenderFillRectsF(sdl_, bands, 3);
  mesh_.Corners(r, radius, col);
  FlushMesh(nullptr);
}

void SdlRenderer::DrawText(const Node& n, const Placement& at) {
  const TextPart& t = *n.text;
  if (t.text.empty() || t.color.a <= 0) return;
  float exact = t.fontSize * at.scaleY;
  if (exact < 3) return;
  bool atRest = std::fabs(at.scaleY / pixelsPerUnit_ - 1.0f) < 1e-3f;
  int px = FontPixels(exact, atRest);
  float k = exact / static_cast<float>(px);  // drawn text to screen
  int wrap = at.width >= 1 ? std::max(1, static_cast<int>(at.width / k)) : 0;
  const TextCache::Drawn* d = texts_.Get({t.text, px, wrap, t.bold, t.align});
  if (!d || !d->texture) return;
  float tw = static_cast<float>(d->width) * k, th = static_cast<float>(d->height) * k;
  float left = at.centre.x - at.width / 2;
  float x = t.align == TextAlign::Left ? left : t.align == TextAlign::Right ? left + at.width - tw : at.centre.x - tw / 2;
  SDL_FRect dst{x, at.centre.y - th / 2, tw, th};
  SDL_Color col = ToSdl(t.color);
  SDL_SetTextureColorMod(d->texture, col.r, col.g, col.b);
  SDL_SetTextureAlphaMod(d->texture, col.a);
  if (Upright(at.degrees)) {
    SDL_RenderCopyF(sdl_, d->texture, nullptr, &dst);
    return;
  }
  SDL_FPoint pivot{at.centre.x - dst.x, at.centre.y - dst.y};
  SDL_RenderCopyExF(sdl_, d->texture, nullptr, &dst, at.degrees, &pivot, SDL_FLIP_NONE);
}

SDL_Texture* SdlRenderer::Dot() {
  if (dot_) return dot_;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kDotSize, kDotSize, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!s) return nullptr;
  // White, opaque in the middle and fading smoothly to nothing at the rim.
  auto* px = static_cast<Uint32*>(s->pixels);
  const float half = kDotSize / 2.0f;
  for (int y = 0; y < kDotSize; ++y)
    for (int x = 0; x < kDotSize; ++x) {
      float dx = (static_cast<float>(x) + 0.5f - half) / half, dy = (static_cast<float>(y) + 0.5f - half) / half;
      float f = std::max(0.0f, 1.0f - (dx * dx + dy * dy));
      px[y * (s->pitch / 4) + x] = (static_cast<Uint32>(Byte(f * f)) << 24) | 0x00FFFFFFu;
    }
  dot_ = SDL_CreateTextureFromSurface(sdl_, s);
  SDL_FreeSurface(s);
  if (dot_) SDL_SetTextureBlendMode(dot_, SDL_BLENDMODE_BLEND);
  return dot_;
}

void SdlRenderer::DrawParticles(const Node& n) {
  const ParticlePart& p = *n.particles;
  if (p.live.empty()) return;
  SDL_Texture* tex = nullptr;
  if (p.picture.empty()) {
    tex = Dot();
  } else if (const PictureCache::Picture* pic = pictures_.Get(p.picture)) {
    tex = pic->texture;
  }
  if (!tex) return;
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  for (const Particle& q : p.live) {
    float t = q.lifetime > 0 ? std::clamp(q.age / q.lifetime, 0.0f, 1.0f) : 1.0f;
    float size = Lerp(p.startSize, p.endSize, t) * pixelsPerUnit_;
    Uint8 alpha = Byte(q.color.a * (p.fade ? 1.0f - t : 1.0f));
    SDL_FPoint c = ToScreen(q.position);
    bool onScreen = c.x + size / 2 >= 0 && c.x - size / 2 <= screen_.x && c.y + size / 2 >= 0 &&
                    c.y - size / 2 <= screen_.y;  // false for a position that is not a number
    if (size < 0.5f || alpha == 0 || !onScreen) continue;
    SDL_Color col = ToSdl(q.color);
    SDL_SetTextureColorMod(tex, col.r, col.g, col.b);
    SDL_SetTextureAlphaMod(tex, alpha);
    SDL_FRect dst{c.x - size / 2, c.y - size / 2, size, size};
    SDL_RenderCopyF(sdl_, tex, nullptr, &dst);
  }
}

void SdlRenderer::DrawTrail(const Node& n) {
  const TrailPart& tr = *n.trail;
  if (tr.points.size() < 2 || tr.time <= 0 || tr.color.a <= 0) return;
  ribbon_.clear();
  for (const TrailPoint& q : tr.points) {
    float f = std::clamp(1.0f - static_cast<float>(now_ - q.time) / tr.time, 0.0f, 1.0f);
    ribbon_.push_back({ToScreen(q.position), tr.width * pixelsPerUnit_ * f, Byte(tr.color.a * f)});
  }
  mesh_.Ribbon(ribbon_, ToSdl(tr.color));
  FlushMesh(nullptr);
}

void SdlRenderer::DrawLine(const Node& n) {
  const PolylinePart& line = *n.polyline;
  if (line.points.empty() || line.width <= 0 || line.color.a <= 0) return;
  points_.clear();
  for (const Vec3& p : line.points) points_.push_back(ToScreen(p.XY()));
  mesh_.Polyline(points_, line.width * pixelsPerUnit_, ToSdl(line.color));
  FlushMesh(nullptr);
}

void SdlRenderer::FlushMesh(SDL_Texture* texture) {
  if (!mesh_.Empty()) {
    bool opaque = std::all_of(mesh_.Vertices().begin(), mesh_.Vertices().end(),
                              [](const SDL_Vertex& v) { return v.color.a == 255; });
    SDL_SetRenderDrawBlendMode(sdl_, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(sdl_, texture, mesh_.Vertices().data(), static_cast<int>(mesh_.Vertices().size()),
                       mesh_.Indices().data(), static_cast<int>(mesh_.Indices().size()));
  }
  mesh_.Clear();
}

}  // namespace zelvuna
