/*
 * Draws a scene through SDL in two walks over the node tree. Render first sets the screen size,
 * the scale and the time that the other methods read, then FindCover looks for the last node that
 * hides the whole screen, and DrawNode paints from that node on, parents before children. Place
 * turns a node's world transform into a screen rectangle, which DrawImage and DrawText share.
 * Pictures, texts and dots come from caches as textures, while trails, lines and rounded or turned
 * shapes are built in one shared mesh that FlushMesh draws and empties.
 */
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

// Rounds to the nearest step instead of cutting off: 0.5 gives 127.5 + 0.5 = 128. Values outside 0
// to 1 are clamped first, since converting an out-of-range float to Uint8 is undefined.
Uint8 Byte(float v) { return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

SDL_Color ToSdl(Color c) { return {Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)}; }

SDL_BlendMode BlendFor(Uint8 alpha) { return alpha == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND; }

// Takes the angle to the nearest full turn, so 360 and -720 count as upright too, while 180 does
// not.
bool Upright(float degrees) { return std::fabs(std::remainder(degrees, 360.0f)) < 0.01f; }

// At rest the size is simply rounded. Otherwise it goes up to the next power of kFontStep: 30 lies
// between steps 58 and 59, and 1.06 to the 59th is 31.1, so 31 pixels are drawn and then shrunk by
// 30/31. Rounding up means that a text is shrunk rather than enlarged, apart from the rounding to
// whole pixels and the upper limit. The logarithm needs `exact` above 0, which DrawText ensures by
// leaving out anything under 3.
int FontPixels(float exact, bool atRest) {
  float px =
      atRest ? std::round(exact) : std::round(std::pow(kFontStep, std::ceil(std::log(exact) / std::log(kFontStep))));
  return std::clamp(static_cast<int>(px), 4, kMaxFontPixels);
}

float Lerp(float a, float b, float t) { return a + (b - a) * t; }

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, std::string assetDir, std::string fontPath, Log& log)
    : sdl_(renderer), pictures_(renderer, std::move(assetDir), log), texts_(renderer, std::move(fontPath), log) {}

SdlRenderer::~SdlRenderer() {
  for (auto& [size, dot] : dots_)
    if (dot) SDL_DestroyTexture(dot);
}

// Scene coordinates have their origin in the middle of the screen with y upwards; SDL's start at
// the top left with y downwards, hence the minus sign for y.
SDL_FPoint SdlRenderer::ToScreen(Vec2 c) const {
  return {screen_.x / 2 + c.x * pixelsPerUnit_, screen_.y / 2 - c.y * pixelsPerUnit_};
}

// A negative scale becomes a flip, so width and height keep the sign of the node's own size. The
// angle is negated because SDL turns clockwise for positive degrees, while the scene's y axis
// points the other way.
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
  // These have to be set before FindCover, because Covers measures nodes through Place and
  // ToScreen. The scale follows from the width alone, so a taller window shows more of the scene
  // above and below instead of stretching it.
  screen_ = {static_cast<float>(w), static_cast<float>(h)};
  pixelsPerUnit_ = screen_.x / kCanvasWidth;
  now_ = scene.GetEngine().Time();
  int index = 0;
  cover_ = -1;
  FindCover(scene.Root(), index);
  // Without a covering node, the last frame would show through wherever nothing is drawn. With
  // one, clearing would be wasted, since every pixel is painted over.
  if (cover_ < 0) {
    SDL_SetRenderDrawColor(sdl_, 20, 30, 40, 255);
    SDL_RenderClear(sdl_);
  }
  order_ = 0;
  DrawNode(scene.Root());
  if (present_) SDL_RenderPresent(sdl_);
}

// Must err towards false: a wrong true would leave out nodes that can still be seen and skip the
// clearing as well. That is why partial fill, any transparency, rounded corners, a missing picture
// and a tilted node all rule a node out.
bool SdlRenderer::Covers(const Node& n) {
  if (!n.image || n.image->fill < 1 || n.image->color.a < 1) return false;
  if (!n.image->picture.empty()) {
    const PictureCache::Picture* pic = pictures_.Get(n.image->picture);
    if (!pic || pic->alpha) return false;
  } else if (n.image->cornerRadius > 0) {
    return false;
  }
  Placement at = Place(n);
  return Upright(at.degrees) && at.centre.x - at.width / 2 <= 0 && at.centre.x + at.width / 2 >= screen_.x &&
         at.centre.y - at.height / 2 <= 0 && at.centre.y + at.height / 2 >= screen_.y;
}

// Numbers the active nodes parent first and keeps the last one that covers, as later nodes are
// drawn over earlier ones. DrawNode counts the same way, so both must visit the children in the
// same order and skip the same inactive nodes, or cover_ would point at another node.
void SdlRenderer::FindCover(const Node& n, int& index) {
  if (!n.ActiveSelf()) return;
  if (Covers(n)) cover_ = index;
  ++index;
  for (auto& child : n.Children()) FindCover(*child, index);
}

void SdlRenderer::DrawNode(const Node& n) {
  if (!n.ActiveSelf()) return;
  // With cover_ at 5, nodes 0 to 4 are not drawn, but their children are still visited, since node
  // 5 may be among them and the count has to go on. With cover_ at -1 the test never holds and
  // everything is drawn.
  if (order_++ < cover_) {
    for (auto& child : n.Children()) DrawNode(*child);
    return;
  }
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
  // The texture is shared by every node and particle that shows this picture, so tint, alpha and
  // blend mode are set again at each draw; otherwise the last user's values would remain.
  SDL_SetTextureColorMod(pic.texture, col.r, col.g, col.b);
  SDL_SetTextureAlphaMod(pic.texture, col.a);
  SDL_SetTextureBlendMode(pic.texture, pic.alpha || col.a < 255 ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
  // A partial fill shows the left part of the picture at its normal scale: with a fill of 0.25, a
  // picture 200 pixels wide gives its first 50 columns to a quarter of the node's width. At least
  // one column is kept, so the source is never empty.
  SDL_Rect src{0, 0, std::max(1, static_cast<int>(std::lround(static_cast<float>(pic.width) * fill))), pic.height};
  SDL_FRect dst{at.centre.x - at.width / 2, at.centre.y - at.height / 2, at.width * fill, at.height};
  if (Upright(at.degrees) && at.flip == SDL_FLIP_NONE) {
    // The copy is asked for at the full size, not the filled one, so a bar that is filling up uses
    // one copy throughout and only the part taken from it changes.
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
    // The rectangle is given relative to the centre and starts at the full width's left edge, so a
    // partly filled shape turns about the node's centre and not about its own.
    mesh_.Rect(at.centre, -at.width / 2, -h / 2, w, h, radius, at.degrees, col);
    return FlushMesh(nullptr);
  }
  // On whole pixels, so that the pieces of a rounded one meet without a seam.
  int x0 = static_cast<int>(std::lround(at.centre.x - at.width / 2)),
      y0 = static_cast<int>(std::lround(at.centre.y - h / 2));
  // Each edge is rounded by itself, and the size is the difference between them. Two shapes that
  // share an edge therefore meet without a gap or an overlap, which rounding the width separately
  // could cause.
  int x1 = static_cast<int>(std::lround(at.centre.x - at.width / 2 + w)),
      y1 = static_cast<int>(std::lround(at.centre.y + h / 2));
  // Limited again after rounding, as whole pixels can leave less room than the exact size did, and
  // the side bands must not get a negative height. For 100 by 40 with a radius of 10, the bands
  // are 80 by 40 in the middle and 10 by 20 on each side.
  int rad = std::min({static_cast<int>(std::lround(radius)), (x1 - x0) / 2, (y1 - y0) / 2});
  SDL_SetRenderDrawBlendMode(sdl_, BlendFor(col.a));
  SDL_SetRenderDrawColor(sdl_, col.r, col.g, col.b, col.a);
  if (rad < 1) {
    SDL_Rect r{x0, y0, x1 - x0, y1 - y0};
    SDL_RenderFillRect(sdl_, &r);
    return;
  }
  // Three rectangles and four quarter discs, none over another, so a see-through one stays even.
  const SDL_Rect bands[3] = {{x0 + rad, y0, x1 - x0 - 2 * rad, y1 - y0},
                             {x0, y0 + rad, rad, y1 - y0 - 2 * rad},
                             {x1 - rad, y0 + rad, rad, y1 - y0 - 2 * rad}};
  SDL_RenderFillRects(sdl_, bands, 3);
  SDL_FRect corners{static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x1 - x0),
                    static_cast<float>(y1 - y0)};
  mesh_.Corners(corners, static_cast<float>(rad), col);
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
  // The wrap width is in the pixels of the drawn text, before scaling by k. If the exact size is
  // 800, px stops at 400 and k is 2, so a box 1000 wide on screen wraps at 500. A box narrower
  // than one pixel passes 0.
  int wrap = at.width >= 1 ? std::max(1, static_cast<int>(at.width / k)) : 0;
  SDL_Color col = ToSdl(t.color);
  // The key holds the colour without its alpha, which is applied at drawing time, so a text that
  // fades keeps using the same texture.
  Uint32 rgb = (Uint32{col.r} << 16) | (Uint32{col.g} << 8) | col.b;
  const TextCache::Drawn* d = texts_.Get({t.text, px, wrap, t.bold, t.align, rgb});
  if (!d || !d->texture) return;
  float tw = static_cast<float>(d->width) * k, th = static_cast<float>(d->height) * k;
  float left = at.centre.x - at.width / 2;
  float x = t.align == TextAlign::Left    ? left
            : t.align == TextAlign::Right ? left + at.width - tw
                                          : at.centre.x - tw / 2;
  SDL_FRect dst{x, at.centre.y - th / 2, tw, th};
  SDL_SetTextureAlphaMod(d->texture, col.a);
  if (Upright(at.degrees)) {
    if (atRest) {
      // Pixel for pixel, as drawn: sharp, and the software renderer copies it without scaling.
      SDL_Rect whole{static_cast<int>(std::lround(dst.x)), static_cast<int>(std::lround(dst.y)), d->width, d->height};
      SDL_RenderCopy(sdl_, d->texture, nullptr, &whole);
      return;
    }
    SDL_RenderCopyF(sdl_, d->texture, nullptr, &dst);
    return;
  }
  // The pivot is counted from the text's own corner but lies at the node's centre, so a left- or
  // right-aligned text turns with its box.
  SDL_FPoint pivot{at.centre.x - dst.x, at.centre.y - dst.y};
  SDL_RenderCopyExF(sdl_, d->texture, nullptr, &dst, at.degrees, &pivot, SDL_FLIP_NONE);
}

SDL_Texture* SdlRenderer::MakeDot(int size) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!s) return nullptr;
  // White, opaque in the middle and fading smoothly to nothing at the rim.
  const float half = static_cast<float>(size) / 2.0f;
  for (int y = 0; y < size; ++y) {
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < size; ++x) {
      // Distances are taken from pixel centres and scaled so that the rim is at 1. Halfway out, f
      // is 1 - 0.25 = 0.75 and the opacity 0.75 squared, about 0.56; beyond the rim, f is held at
      // 0.
      float dx = (static_cast<float>(x) + 0.5f - half) / half, dy = (static_cast<float>(y) + 0.5f - half) / half;
      float f = std::max(0.0f, 1.0f - (dx * dx + dy * dy));
      row[x] = (static_cast<Uint32>(Byte(f * f)) << 24) | 0x00FFFFFFu;
    }
  }
  SDL_Texture* dot = SDL_CreateTextureFromSurface(sdl_, s);
  SDL_FreeSurface(s);
  if (dot) SDL_SetTextureBlendMode(dot, SDL_BLENDMODE_BLEND);
  return dot;
}

SDL_Texture* SdlRenderer::Dot(int pixels) {
  // A hardware renderer scales one large dot to every size. For the software one a dot is made for
  // each whole size from 1 to kDotSize, so dots_ holds at most that many.
  int size = pictures_.Smooth() ? kDotSize : std::clamp(pixels, 1, kDotSize);
  auto it = dots_.find(size);
  if (it == dots_.end()) it = dots_.emplace(size, MakeDot(size)).first;
  return it->second;
}

void SdlRenderer::DrawParticles(const Node& n) {
  const ParticlePart& p = *n.particles;
  if (p.live.empty()) return;
  const PictureCache::Picture* pic = p.picture.empty() ? nullptr : pictures_.Get(p.picture);
  if (!p.picture.empty() && !pic) return;
  for (const Particle& q : p.live) {
    // Runs from 0 at birth to 1 at the end of life; a lifetime of zero or less counts as already
    // over, which also avoids dividing by zero.
    float t = q.lifetime > 0 ? std::clamp(q.age / q.lifetime, 0.0f, 1.0f) : 1.0f;
    float size = Lerp(p.startSize, p.endSize, t) * pixelsPerUnit_;
    Uint8 alpha = Byte(q.color.a * (p.fade ? 1.0f - t : 1.0f));
    SDL_FPoint c = ToScreen(q.position);
    bool onScreen = c.x + size / 2 >= 0 && c.x - size / 2 <= screen_.x && c.y + size / 2 >= 0 &&
                    c.y - size / 2 <= screen_.y;  // false for a position that is not a number
    if (size < 0.5f || alpha == 0 || !onScreen) continue;
    int whole = static_cast<int>(std::lround(size));
    SDL_Texture* tex = pic ? pictures_.Scaled(p.picture, *pic, whole, whole) : Dot(whole);
    bool exact = tex && (!pic || tex != pic->texture);
    int texSize = 0;
    if (exact) SDL_QueryTexture(tex, nullptr, nullptr, &texSize, nullptr);
    if (!tex) tex = pic->texture;
    if (!tex) continue;
    SDL_Color col = ToSdl(q.color);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    SDL_SetTextureColorMod(tex, col.r, col.g, col.b);
    SDL_SetTextureAlphaMod(tex, alpha);
    // Only a texture of just this size can be copied pixel for pixel. Dots stop at kDotSize, so a
    // larger particle takes the other branch and is stretched.
    if (exact && texSize == whole) {
      SDL_Rect dst{static_cast<int>(std::lround(c.x)) - whole / 2, static_cast<int>(std::lround(c.y)) - whole / 2,
                   whole, whole};
      SDL_RenderCopy(sdl_, tex, nullptr, &dst);
    } else {
      SDL_FRect dst{c.x - size / 2, c.y - size / 2, size, size};
      SDL_RenderCopyF(sdl_, tex, nullptr, &dst);
    }
  }
}

void SdlRenderer::DrawTrail(const Node& n) {
  const TrailPart& tr = *n.trail;
  if (tr.points.size() < 2 || tr.time <= 0 || tr.color.a <= 0) return;
  ribbon_.clear();
  for (const TrailPoint& q : tr.points) {
    // The share of the trail's time that a point has left narrows and fades it: with a time of
    // 0.5, a point 0.25 old gets half the width and half the alpha.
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

// Blending is turned off only when every vertex is opaque, since one faded point needs it for the
// whole mesh. Each caller flushes right after building its shape, which keeps the drawing order,
// and the mesh is emptied so that the next shape does not draw this one again.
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
