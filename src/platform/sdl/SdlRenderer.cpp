#include "platform/sdl/SdlRenderer.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <numbers>
#include <utility>

#include "platform/engine/Engine.hpp"
#include "platform/engine/GameArea.hpp"
#include "platform/engine/TextFit.hpp"
#include "platform/sdl/LargePages.hpp"
#include "platform/sdl/MemoryTrim.hpp"

namespace zelvuna {

namespace {
// Texts are drawn at most this big and scaled beyond it.
constexpr int kMaxFontPixels = 400;
// While a text is being scaled (a pulse, a panel growing) its font size moves along steps this far
// apart, and the drawn text is scaled to the exact size: a few sizes serve a whole animation.
constexpr float kFontStep = 1.06f;
constexpr int kDotSize = 64;
// A solid part smaller than this is not worth looking behind.
constexpr int64_t kMinSolidPixels = 64 * 64;
// A see-through picture is flattened with what lies under it when it blends at least this many
// pixels, once it and everything under it have held still for this many frames.
constexpr int64_t kMinFlatPixels = 160 * 160;
constexpr int kFlatAfterFrames = 2;
// Taking a picture's flat repaints its whole box: it waits for a frame that repaints less than
// 1/kCalmShare of that box anyway, so that it does not fall on a frame that is busy already (the
// card's frame, taken again after a square broke, on the praise band's first frame).
constexpr int kCalmShare = 4;
constexpr size_t kMaxFlats = 4;
constexpr size_t kMaxUnderFlats = 1;
constexpr int64_t kDirectFillPixels = 256 * 256;

Uint8 Byte(float v) { return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

SDL_Color ToSdl(Color c) { return {Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)}; }

SDL_BlendMode BlendFor(Uint8 alpha) { return alpha == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND; }

bool Upright(float degrees) { return std::fabs(std::remainder(degrees, 360.0f)) < 0.01f; }

// A turn about the y axis (x axis) of more than a quarter shows a node from behind: its picture is
// drawn mirrored left to right (top to bottom). The turns of its ancestors count as well; where
// the children stand does not change.
bool FromBehind(float degrees) { return std::cos(degrees * std::numbers::pi_v<float> / 180.0f) < 0; }

int FontPixels(float exact, bool atRest) {
  float px =
      atRest ? std::round(exact) : std::round(std::pow(kFontStep, std::ceil(std::log(exact) / std::log(kFontStep))));
  return std::clamp(static_cast<int>(px), 4, kMaxFontPixels);
}

float Lerp(float a, float b, float t) { return a + (b - a) * t; }

constexpr SDL_Color kBackground{20, 30, 40, 255};

// The whole pixels a rectangle in pixels may touch, `margin` pixels more on each side.
PixelBox Around(const SDL_FRect& r, int margin) {
  if (std::isnan(r.x) || std::isnan(r.y) || !(r.w >= 0 && r.h >= 0)) return {};
  constexpr float kFar = 1e8f;
  auto lo = [&](float v) { return static_cast<int>(std::floor(std::clamp(v, -kFar, kFar))) - margin; };
  auto hi = [&](float v) { return static_cast<int>(std::ceil(std::clamp(v, -kFar, kFar))) + margin; };
  return {lo(r.x), lo(r.y), hi(r.x + r.w), hi(r.y + r.h)};
}

// A 64-bit hash of what a command draws, eight bytes at a step.
struct Hasher {
  uint64_t value = 0x9E3779B97F4A7C15ull;
  void Mix(uint64_t word) {
    value ^= word + 0x9E3779B97F4A7C15ull + (value << 6) + (value >> 2);
    value *= 0xFF51AFD7ED558CCDull;
  }
  void AddBytes(const void* data, size_t size) {
    const auto* b = static_cast<const unsigned char*>(data);
    for (; size >= 8; b += 8, size -= 8) {
      uint64_t word;
      std::memcpy(&word, b, 8);
      Mix(word);
    }
    if (size > 0) {
      uint64_t word = 0;
      std::memcpy(&word, b, size);
      Mix(word ^ (uint64_t{size} << 56));
    }
  }
  template <class T>
  void Add(T v) {
    static_assert(sizeof v <= 8);
    uint64_t word = 0;
    std::memcpy(&word, &v, sizeof v);
    Mix(word);
  }
  void AddText(const std::string& s) {
    Add(s.size());
    AddBytes(s.data(), s.size());
  }
};

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, std::string assetDir, std::string fontPath, Log& log)
    : sdl_(renderer), pictures_(renderer, std::move(assetDir), log), texts_(renderer, std::move(fontPath), log) {
  UseLargePagesForSdl();
  texts_.SetFormat(pictures_.Format());
}

SdlRenderer::~SdlRenderer() {
  for (auto& [size, dot] : dots_)
    if (dot) SDL_DestroyTexture(dot);
  for (auto& [node, flat] : flats_)
    if (flat.texture) SDL_DestroyTexture(flat.texture);
  if (spareFlat_) SDL_DestroyTexture(spareFlat_);
}

// A flat's texture is kept for the next flat of its size (a backdrop over the whole screen comes
// back often): its pixels are then written without the system zeroing fresh pages for them first.
// One of the whole screen's size is kept over smaller ones, so that the first backdrop after a start
// finds the language picker's (or the first screen's) texture still there.
void SdlRenderer::DropFlatTexture(Flat& f) {
  if (!f.texture) return;
  const PixelBox box{0, 0, f.box.x1 - f.box.x0, f.box.y1 - f.box.y0};
  if (spareFlat_ && spareBox_ == ScreenBox() && !(box == ScreenBox())) {
    SDL_DestroyTexture(f.texture);
    NoteFreedPixels(static_cast<size_t>(box.Area()) * 4);
  } else {
    if (spareFlat_) {
      SDL_DestroyTexture(spareFlat_);
      NoteFreedPixels(static_cast<size_t>(spareBox_.Area()) * 4);
    }
    spareFlat_ = f.texture;
    spareBox_ = box;
  }
  f.texture = nullptr;
}

SDL_Texture* SdlRenderer::FlatTexture(int w, int h) {
  if (spareFlat_ && spareBox_.x1 == w && spareBox_.y1 == h) return std::exchange(spareFlat_, nullptr);
  if (spareFlat_ && !(spareBox_ == ScreenBox())) {
    SDL_DestroyTexture(std::exchange(spareFlat_, nullptr));
    NoteFreedPixels(static_cast<size_t>(spareBox_.Area()) * 4);
  }
  return SDL_CreateTexture(sdl_, pictures_.Format(), SDL_TEXTUREACCESS_STREAMING, w, h);
}

PixelBox SdlRenderer::ScreenBox() const { return {0, 0, static_cast<int>(screen_.x), static_cast<int>(screen_.y)}; }

SDL_FPoint SdlRenderer::ToScreen(Vec2 c) const {
  return {screen_.x / 2 + c.x * pixelsPerUnit_, screen_.y / 2 - c.y * pixelsPerUnit_};
}

namespace {
// Pictures that meet (the curtain's squares) reach their shared edge by different float sums, a
// few millionths apart. On a grid of 1/1024 canvas unit the edge is one number again, and the same
// number lands on the same pixel, also where it falls exactly between two (at pixel ratio 3 every
// square's edge does), so neighbours never leave a seam between them nor overlap.
double OnEdgeGrid(float canvas) {
  constexpr double kGrid = 1024;
  return std::round(static_cast<double>(canvas) * kGrid) / kGrid;
}
}  // namespace

int SdlRenderer::EdgeColumn(float canvasX) const {
  return static_cast<int>(std::lround(screen_.x / 2.0 + OnEdgeGrid(canvasX) * pixelsPerUnit_));
}

int SdlRenderer::EdgeRow(float canvasY) const {
  return static_cast<int>(std::lround(screen_.y / 2.0 - OnEdgeGrid(canvasY) * pixelsPerUnit_));
}

SdlRenderer::Placement SdlRenderer::Place(const Node& n) const {
  Vec3 s = n.WorldScale();
  Vec2 size = n.RectSize();
  Placement p;
  p.canvas = n.WorldPosition().XY();
  p.canvasSize = {size.x * std::fabs(s.x), size.y * std::fabs(s.y)};
  p.centre = ToScreen(p.canvas);
  p.scaleX = std::fabs(s.x) * pixelsPerUnit_;
  p.scaleY = std::fabs(s.y) * pixelsPerUnit_;
  p.width = size.x * p.scaleX;
  p.height = size.y * p.scaleY;
  p.degrees = -n.WorldRotationZ();
  float turnX = 0, turnY = 0;
  for (const Node* a = &n; a; a = a->Parent()) {
    turnX += a->LocalRotation().x;
    turnY += a->LocalRotation().y;
  }
  bool mirrorX = (s.x < 0) != FromBehind(turnY), mirrorY = (s.y < 0) != FromBehind(turnX);
  int flip = (mirrorX ? SDL_FLIP_HORIZONTAL : 0) | (mirrorY ? SDL_FLIP_VERTICAL : 0);
  p.flip = static_cast<SDL_RendererFlip>(flip);
  return p;
}

void SdlRenderer::SetDirtyRegions(bool on) {
  dirtyOn_ = on;
  dirty_.Invalidate();
}

void SdlRenderer::SetTargetSurface(SDL_Surface* surface) {
  target_ = surface && surface->format->BytesPerPixel == 4 && surface->format->Amask ? surface : nullptr;
  if (surface) SetTargetFormat(surface->format->format);
}

void SdlRenderer::SetTargetFormat(Uint32 format) {
  pictures_.SetTargetFormat(format);
  texts_.SetFormat(pictures_.Format());
  dirty_.Invalidate();
}

void SdlRenderer::FitGameArea() {
  int ow = 0, oh = 0;
  SDL_GetRendererOutputSize(sdl_, &ow, &oh);
  PixelArea area = GameArea(ow, oh);
  margins_ = area.width != ow || area.height != oh;
  // The scene is drawn in the area's own pixels (unscaled, so crisp); the margins stay outside it.
  SDL_Rect want = margins_ ? SDL_Rect{area.x, area.y, area.width, area.height} : SDL_Rect{0, 0, ow, oh};
  SDL_Rect now{};
  SDL_RenderGetViewport(sdl_, &now);
  if (now.x != want.x || now.y != want.y || now.w != want.w || now.h != want.h) SDL_RenderSetViewport(sdl_, &want);
  screen_ = {static_cast<float>(area.width), static_cast<float>(area.height)};
}

void SdlRenderer::Render(const Scene& scene) {
  const Uint64 frameStart = SDL_GetPerformanceCounter();
  FitGameArea();
  const int w = static_cast<int>(screen_.x), h = static_cast<int>(screen_.y);
  marginColor_ = ToSdl(scene.GetEngine().MarginColor());
  pixelsPerUnit_ = screen_.x / kCanvasWidth;
  now_ = scene.GetEngine().Time();
  int index = 0;
  cover_ = -1;
  FindCover(scene.Root(), index);
  lastTexts_.swap(textsSeen_);
  textsSeen_.clear();
  commands_.clear();
  rects_.clear();
  vertices_.clear();
  indices_.clear();
  elements_.clear();
  solids_.clear();
  marginDims_.clear();
  order_ = 0;
  Collect(scene.Root());
  // Dirty regions serve targets the game fills; with margins every frame is drawn whole.
  if (dirtyOn_ && !margins_) {
    ids_.clear();
    for (const Element& e : elements_) ids_.push_back(e.id);
    DrawDirty(dirty_.Update(ids_, w, h));
  } else {
    if (dirtyOn_) dirty_.Invalidate();
    DrawAll();
  }
  // The drawing's own time: a window's present may wait for the display.
  const Uint64 drawing = SDL_GetPerformanceCounter() - frameStart;
  if (present_) SDL_RenderPresent(sdl_);
  if (framesDrawn_++ > 0) WarmUp(scene, drawing);
  TrimFreedMemory();
}

namespace {
Uint64 Ticks(double ms) { return static_cast<Uint64>(ms * 1e-3 * static_cast<double>(SDL_GetPerformanceFrequency())); }
}  // namespace

void SdlRenderer::WarmUp(const Scene& scene, Uint64 drawing) {
  if (drawing > Ticks(kIdleFrameMs)) return;
  WarmUnder(scene.Root(), false, SDL_GetPerformanceCounter() + Ticks(kWarmMs));
}

// The hidden parts of what shows: the effects a screen that shows may bring up. Hidden screens and
// overlays (stretched over their parent) are left alone: their pictures are large, held only while
// they show.
bool SdlRenderer::WarmUnder(const Node& n, bool hidden, Uint64 until) {
  if (hidden && !WarmHidden(n, until)) return false;
  for (auto& c : n.Children()) {
    if (!c->ActiveSelf() && c->GetStretch()) continue;
    if (!WarmUnder(*c, hidden || !c->ActiveSelf(), until)) return false;
  }
  return true;
}

bool SdlRenderer::WarmHidden(const Node& n, Uint64 until) {
  if (SDL_GetPerformanceCounter() > until) return false;
  if (n.image && n.image->color.a > 0) pictures_.Warm(n.image->picture);
  if (!n.text || n.text->text.empty() || n.text->color.a <= 0 || n.text->fitMinSize > 0) return true;
  // The key its first frame would draw it with, where it stands (CollectText): a text drawn at
  // another size or alpha is a text of its own, and is drawn when it shows.
  const Placement at = Place(n);
  const TextPart& t = *n.text;
  const float exact = t.fontSize * at.scaleY;
  if (exact < 3) return true;
  const SDL_Color col = ToSdl(t.color);
  const bool atRest = std::fabs(at.scaleY / pixelsPerUnit_ - 1.0f) < 1e-3f;
  const int px = FontPixels(exact, atRest);
  const float k = exact / static_cast<float>(px);
  const int wrap = at.width >= 1 ? std::max(1, static_cast<int>(at.width / k)) : 0;
  const Uint32 rgb = (Uint32{col.r} << 16) | (Uint32{col.g} << 8) | col.b;
  texts_.Warm({t.text, px, wrap, t.bold, t.align, rgb, 255});
  return true;
}

void SdlRenderer::DrawAll() {
  repainted_.assign(1, PixelBox{0, 0, static_cast<int>(screen_.x), static_cast<int>(screen_.y)});
  area_ = repainted_.front();
  // A copy lost since it was asked for is drawn from its picture, whose solid part may differ.
  if (!solids_.empty() && LostScaledCopy()) solids_.clear();
  // The clear paints the whole target, the margins around the game area too.
  if (margins_) {
    const SDL_Color margin = DimmedMargins();
    SDL_SetRenderDrawColor(sdl_, margin.r, margin.g, margin.b, 255);
    SDL_RenderClear(sdl_);
  }
  if (cover_ < 0) {
    SDL_SetRenderDrawColor(sdl_, kBackground.r, kBackground.g, kBackground.b, 255);
    if (margins_) {
      SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_NONE);
      SDL_RenderFillRect(sdl_, nullptr);  // the viewport: the game area
    } else {
      SDL_RenderClear(sdl_);
    }
  }
  for (size_t i = 0; i < elements_.size(); ++i) DrawElement(i, area_);
}

void SdlRenderer::DrawElement(size_t index, const PixelBox& area, size_t before) {
  const Element& e = elements_[index];
  if (!e.id.box.Overlaps(area) || Hidden(index, area, before)) return;
  for (Uint32 i = e.first; i < e.first + e.count; ++i) Run(commands_[i]);
}

// Whether the solid part of a later element covers all that element `index` may touch in `area`:
// that element then paints every one of those pixels over it.
bool SdlRenderer::Hidden(size_t index, const PixelBox& area, size_t before) const {
  PixelBox box = elements_[index].id.box.Intersect(area);
  auto later = std::upper_bound(solids_.begin(), solids_.end(), static_cast<Uint32>(index));
  for (auto it = later; it != solids_.end() && *it < before; ++it)
    if (elements_[*it].solid.Contains(box)) return true;
  return false;
}

void SdlRenderer::DrawDirty(std::vector<PixelBox> rects) {
  bool lost = !rects.empty() && LostScaledCopy();
  if (lost) {
    rects.assign(1, {0, 0, static_cast<int>(screen_.x), static_cast<int>(screen_.y)});
    solids_.clear();
    // Not followed this frame: a fill's flat starts again.
    underDirty_.Invalidate();
    for (auto& [node, flat] : flats_)
      if (flat.under) flat.stable = -1;
  }
  // Flattened pictures hold what copies give, not what their pictures drawn scaled give.
  flatUses_.clear();
  if (!lost) PlanFlats(rects);
  GrowOverScaled(rects);
  for (const FlatUse& u : flatUses_)
    if (!u.capture && u.flat->under) PatchUnder(u);
  repainted_ = rects;
  for (const PixelBox& r : rects) DrawFlattened(r);
  SDL_RenderSetClipRect(sdl_, nullptr);
}

void SdlRenderer::DrawRect(const PixelBox& r, size_t from, size_t to) {
  SDL_Rect clip{r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0};
  SDL_RenderSetClipRect(sdl_, &clip);
  if (from == 0 && cover_ < 0) {
    // The clear ignores the clip rectangle; a fill keeps to it.
    SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(sdl_, kBackground.r, kBackground.g, kBackground.b, 255);
    SDL_RenderFillRect(sdl_, &clip);
  }
  area_ = r;
  // A flat taken here holds everything under its capture point: nothing drawn over that point later
  // may hide what lies under it. A picture's flat is taken after the picture, a fill's before it.
  auto point = [](const FlatUse& u) { return u.element + (u.flat->under ? 0 : 1); };
  auto taken = [&](const FlatUse& u) { return u.capture && r.Contains(u.flat->box); };
  size_t before = SIZE_MAX;
  for (const FlatUse& u : flatUses_)
    if (taken(u)) before = std::min(before, point(u));
  for (size_t i = from; i < std::min(to, elements_.size()); ++i) {
    for (const FlatUse& u : flatUses_)
      if (taken(u) && u.flat->under && u.element == i) Capture(i, true);
    DrawElement(i, r, i < before ? before : SIZE_MAX);
    for (const FlatUse& u : flatUses_)
      if (taken(u) && !u.flat->under && u.element == i) Capture(i, false);
    if (i + 1 == before) {
      before = SIZE_MAX;
      for (const FlatUse& u : flatUses_)
        if (taken(u) && point(u) > i + 1) before = std::min(before, point(u));
    }
  }
}

// A dirty rectangle: where it meets a flattened picture, that picture's pixels and what lies over
// it; elsewhere everything.
void SdlRenderer::DrawFlattened(const PixelBox& r) {
  // A flat to be taken here needs the rectangle drawn whole, not cut around another flat.
  for (const FlatUse& u : flatUses_)
    if (u.capture && r.Contains(u.flat->box)) return DrawRect(r, 0);
  // A backdrop's flat first: it holds everything under the overlay, pictures' flats included.
  const FlatUse* use = nullptr;
  for (bool under : {true, false})
    for (const FlatUse& u : flatUses_)
      if (!use && u.flat->under == under && !u.capture && u.flat->box.Overlaps(r) && !SplitsScaled(r, u.flat->box))
        use = &u;
  if (!use) return DrawRect(r, 0);
  const PixelBox& f = use->flat->box;
  PixelBox in = r.Intersect(f);
  // Around it: the rows above and below, then the columns left and right.
  for (const PixelBox& piece : {PixelBox{r.x0, r.y0, r.x1, in.y0}, PixelBox{r.x0, in.y1, r.x1, r.y1},
                                PixelBox{r.x0, in.y0, in.x0, in.y1}, PixelBox{in.x1, in.y0, r.x1, in.y1}})
    if (!piece.Empty()) DrawRect(piece, 0);
  SDL_Rect clip{in.x0, in.y0, in.x1 - in.x0, in.y1 - in.y0};
  SDL_RenderSetClipRect(sdl_, &clip);
  SDL_Rect src{in.x0 - f.x0, in.y0 - f.y0, clip.w, clip.h};
  SDL_SetTextureBlendMode(use->flat->texture, SDL_BLENDMODE_NONE);
  SDL_RenderCopy(sdl_, use->flat->texture, &src, &clip);
  DrawRect(in, use->flat->under ? use->element : use->element + 1);
}

// Whether cutting `r` along the edges of `flat` would cut an element that scales its copy.
bool SdlRenderer::SplitsScaled(const PixelBox& r, const PixelBox& flat) const {
  PixelBox in = r.Intersect(flat);
  const PixelBox pieces[] = {in,
                             {r.x0, r.y0, r.x1, in.y0},
                             {r.x0, in.y1, r.x1, r.y1},
                             {r.x0, in.y0, in.x0, in.y1},
                             {in.x1, in.y0, r.x1, in.y1}};
  for (const Element& e : elements_) {
    if (!e.scaled || !e.id.box.Overlaps(r)) continue;
    PixelBox box = e.id.box.Intersect(r);
    if (std::none_of(std::begin(pieces), std::end(pieces), [&](const PixelBox& p) { return p.Contains(box); }))
      return true;
  }
  return false;
}

// What a large see-through picture is drawn over: every element before it that reaches into it,
// and the background; with `withSelf`, the picture too.
uint64_t SdlRenderer::UnderSignature(size_t index, bool withSelf) const {
  Hasher h;
  const Element& top = elements_[index];
  h.Add(cover_ < 0);
  for (size_t i = 0; i < index + (withSelf ? 1 : 0); ++i) {
    const Element& e = elements_[i];
    if (!e.id.box.Overlaps(top.id.box)) continue;
    h.Add(e.id.node), h.Add(e.id.part), h.Add(e.id.fingerprint);
  }
  h.Add(top.id.box.x0), h.Add(top.id.box.y0), h.Add(top.id.box.x1), h.Add(top.id.box.y1);
  return h.value;
}

namespace {
bool Calm(const std::vector<PixelBox>& rects, const PixelBox& flat) {
  int64_t area = 0;
  for (const PixelBox& r : rects) area += r.Area();
  return area * kCalmShare < flat.Area();
}
}  // namespace

// Finds this frame's flattened pictures: those ready are used, those that held still long enough
// are taken from the target as it is drawn (their rectangle is repainted whole for it).
void SdlRenderer::PlanFlats(std::vector<PixelBox>& rects) {
  flatUses_.clear();
  for (auto& [node, flat] : flats_) flat.seen = false;
  bool added = false;
  // Pictures and fills have slots of their own: a backdrop's flat is kept however many pictures lie
  // under it.
  auto usesOf = [this](bool under) {
    return std::count_if(flatUses_.begin(), flatUses_.end(), [&](const FlatUse& u) { return u.flat->under == under; });
  };
  auto heldOf = [this](bool under) {
    return std::count_if(flats_.begin(), flats_.end(), [&](const auto& kv) { return kv.second.under == under; });
  };
  auto slots = [](bool under) { return static_cast<std::ptrdiff_t>(under ? kMaxUnderFlats : kMaxFlats); };
  for (size_t i = 0; i < elements_.size(); ++i) {
    const Element& e = elements_[i];
    if (e.id.part != kImage || e.count != 1) continue;
    const Command& c = commands_[e.first];
    bool under = UnderFlatFits(i);
    if (usesOf(under) >= slots(under)) continue;
    if (!under) {
      // Blended as it is: not faded as it is copied.
      if (c.source.kind != Source::Kind::Prepared || (c.mod.a != 255 && c.source.alpha == 255)) continue;
      const PictureCache::Copy* copy = PreparedCopy(c.source);
      if (!copy || copy->spans.MixedPixels() < kMinFlatPixels) continue;
    }
    auto it = flats_.find(e.id.node);
    if (it == flats_.end()) {
      if (heldOf(under) >= slots(under)) continue;
      it = flats_.emplace(e.id.node, Flat{}).first;
    }
    Flat& f = it->second;
    f.seen = true;
    // A backdrop's box repainted whole this frame anyway (it has just appeared over everything) is
    // taken at once: waiting would repaint it all again for the flat a few frames later.
    const bool takenNow = under && std::any_of(rects.begin(), rects.end(),
                                               [&](const PixelBox& r) { return r.Contains(elements_[i].id.box); });
    if ((under ? UnderChanges(i, f) : PictureChanged(i, f)) && !takenNow) continue;
    if (!f.texture && takenNow) TakeFromTarget(i, f);
    if (f.texture) {
      flatUses_.push_back({i, &f, false});
    } else if (takenNow || (++f.stable >= kFlatAfterFrames && !rects.empty() && Calm(rects, f.box))) {
      flatUses_.push_back({i, &f, true});
      rects.push_back(f.box);
      added = true;
    }
  }
  for (auto it = flats_.begin(); it != flats_.end();) {
    if (it->second.seen) {
      ++it;
      continue;
    }
    DropFlatTexture(it->second);
    it = flats_.erase(it);
  }
  if (added) rects = MergeBoxes(rects, DirtyRegion::kMaxRects);
}

// A picture's flat holds while the picture and everything under it stay the same; otherwise it
// starts again (and cannot be used this frame).
bool SdlRenderer::PictureChanged(size_t index, Flat& f) {
  const Element& e = elements_[index];
  uint64_t sig = UnderSignature(index, true);
  if (sig == f.signature && f.box == e.id.box && !f.under) return false;
  DropFlatTexture(f);
  f = Flat{sig, 0, e.id.box, nullptr, true, false, {}};
  return true;
}

// Follows what lies under a fill's flat: true when the flat cannot be used this frame (it has just
// been started, or most of what lies under it changed). Small changes become patches of the flat.
bool SdlRenderer::UnderChanges(size_t index, Flat& f) {
  underIds_.clear();
  for (size_t j = 0; j < index; ++j) underIds_.push_back(elements_[j].id);
  const std::vector<PixelBox>& changed =
      underDirty_.Update(underIds_, static_cast<int>(screen_.x), static_cast<int>(screen_.y));
  const PixelBox whole{0, 0, static_cast<int>(screen_.x), static_cast<int>(screen_.y)};
  bool restart = f.stable < 0 || !f.under || !(f.box == elements_[index].id.box) ||
                 (changed.size() == 1 && changed.front() == whole);
  if (restart) {
    DropFlatTexture(f);
    f = Flat{0, 0, elements_[index].id.box, nullptr, true, true, {}};
    return true;
  }
  f.patches.clear();
  // Taken as soon as the fill has stood a few frames, whatever moves under it: from then on the
  // changes under it are patched in.
  if (!f.texture) return false;
  for (const PixelBox& c : changed)
    if (PixelBox p = c.Intersect(f.box); !p.Empty()) f.patches.push_back(p);
  return false;
}

// A backdrop that has just appeared over what the target shows: its flat starts as the target's
// pixels, the last frame, and what changed under it since then becomes its first patches; so the
// frame it appears in is no redraw of everything under it.
void SdlRenderer::TakeFromTarget(size_t index, Flat& f) {
  std::vector<DirtyRegion::Element> under;
  for (size_t j = 0; j < index; ++j) under.push_back(elements_[j].id);
  auto changed = dirty_.ChangedFromPrior(under);
  if (!changed) return;
  GrowOverScaled(*changed);
  const PixelBox& b = f.box;
  SDL_Rect from{b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0};
  f.texture = ReadTarget(from);
  if (!f.texture) return;
  f.patches.clear();
  for (const PixelBox& c : *changed)
    if (PixelBox p = c.Intersect(b); !p.Empty()) f.patches.push_back(p);
}

// Draws what lies under a fill where it changed and takes those pixels into the fill's flat.
void SdlRenderer::PatchUnder(const FlatUse& u) {
  Flat& f = *u.flat;
  for (const PixelBox& p : f.patches) {
    DrawRect(p, 0, u.element);
    SDL_Rect from{p.x0, p.y0, p.x1 - p.x0, p.y1 - p.y0};
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, from.w, from.h, 32, pictures_.Format());
    SDL_Rect at{p.x0 - f.box.x0, p.y0 - f.box.y0, from.w, from.h};
    if (s && SDL_RenderReadPixels(sdl_, &from, s->format->format, s->pixels, s->pitch) == 0)
      SDL_UpdateTexture(f.texture, &at, s->pixels, s->pitch);
    if (s) SDL_FreeSurface(s);
  }
  f.patches.clear();
  SDL_RenderSetClipRect(sdl_, nullptr);
}

// One see-through rectangle of at least kDirectFillPixels on a software target, blended into the
// surface within the clip rectangle. The same arithmetic as SDL's own blended fill, per byte: each
// channel becomes d·(255 − a)/255 + c·a/255 (alpha: d·(255 − a)/255 + a), so what shows does not
// depend on which way it was drawn.
bool SdlRenderer::FillDirect(const Command& c) {
  if (!target_ || c.blend != SDL_BLENDMODE_BLEND || c.count != 1) return false;
  const SDL_Rect& want = rects_[c.first];
  if (int64_t{want.w} * want.h < kDirectFillPixels) return false;
  SDL_Rect area{0, 0, target_->w, target_->h}, clip;
  SDL_RenderGetClipRect(sdl_, &clip);
  if (!SDL_RectEmpty(&clip) && !SDL_IntersectRect(&area, &clip, &area)) return true;
  if (!SDL_IntersectRect(&area, &want, &area)) return true;
  SDL_RenderFlush(sdl_);  // what SDL still holds is drawn first
  const SDL_PixelFormat& f = *target_->format;
  const unsigned a = c.mod.a, inva = 255 - a;
  // Each byte's share of the colour, in the byte order of the surface's pixels (little-endian words).
  uint8_t add[4];
  for (int k = 0; k < 4; ++k) {
    unsigned shift = static_cast<unsigned>(8 * k);
    unsigned v = shift == f.Rshift ? c.mod.r : shift == f.Gshift ? c.mod.g : shift == f.Bshift ? c.mod.b : 255;
    add[k] = static_cast<uint8_t>(shift == f.Ashift ? a : v * a / 255);
  }
  if constexpr (std::endian::native == std::endian::big) std::swap(add[0], add[3]), std::swap(add[1], add[2]);
  // x / 255 for x up to 255·255, without a division: (x + 1 + x / 256) / 256.
  auto div255 = [](uint16_t x) { return static_cast<uint8_t>((x + 1 + (x >> 8)) >> 8); };
  const uint16_t keep = static_cast<uint16_t>(inva);
  // Locals only in the loop, so that it runs on whole vectors.
  const int bytes = area.w * 4, rows = area.h;
  const ptrdiff_t pitch = target_->pitch;
  uint8_t* first = static_cast<uint8_t*>(target_->pixels) + area.y * pitch + area.x * 4;
  const uint8_t a0 = add[0], a1 = add[1], a2 = add[2], a3 = add[3];
  for (int y = 0; y < rows; ++y) {
    uint8_t* __restrict row = first + y * pitch;
    for (int i = 0; i < bytes; i += 4) {
      row[i] = static_cast<uint8_t>(div255(static_cast<uint16_t>(row[i] * keep)) + a0);
      row[i + 1] = static_cast<uint8_t>(div255(static_cast<uint16_t>(row[i + 1] * keep)) + a1);
      row[i + 2] = static_cast<uint8_t>(div255(static_cast<uint16_t>(row[i + 2] * keep)) + a2);
      row[i + 3] = static_cast<uint8_t>(div255(static_cast<uint16_t>(row[i + 3] * keep)) + a3);
    }
  }
  return true;
}

// A plain see-through fill, large and not the first thing drawn: what lies under it is worth
// keeping while only the fill changes.
bool SdlRenderer::UnderFlatFits(size_t index) const {
  const Element& e = elements_[index];
  const Command& c = commands_[e.first];
  return index > 0 && c.op == Command::Op::FillRects && c.count == 1 && c.mod.a < 255 &&
         e.id.box.Area() >= kMinFlatPixels;
}

// Takes a flat from the target: a picture's just drawn with everything under it, a fill's just before
// the fill is drawn.
// The target's pixels in `from` as a texture, read straight into its pixels: one copy of what may
// be the whole screen, not two.
SDL_Texture* SdlRenderer::ReadTarget(const SDL_Rect& from) {
  SDL_Texture* t = FlatTexture(from.w, from.h);
  void* pixels = nullptr;
  int pitch = 0;
  bool read = false;
  if (t && SDL_LockTexture(t, nullptr, &pixels, &pitch) == 0) {
    read = SDL_RenderReadPixels(sdl_, &from, pictures_.Format(), pixels, pitch) == 0;
    SDL_UnlockTexture(t);
  }
  if (t && !read) SDL_DestroyTexture(t);
  return read ? t : nullptr;
}

void SdlRenderer::Capture(size_t index, bool under) {
  for (FlatUse& u : flatUses_) {
    if (u.element != index || !u.capture || u.flat->under != under) continue;
    const PixelBox& b = u.flat->box;
    SDL_Rect from{b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0};
    u.flat->texture = ReadTarget(from);
    u.capture = false;
  }
}

// A frame that asked for more scaled copies than their cache holds has lost some of the first ones
// before they are drawn; those are drawn scaled from their pictures, which is right only in a full
// redraw.
bool SdlRenderer::LostScaledCopy() {
  for (const Command& c : commands_)
    if (c.source.kind == Source::Kind::Prepared && !PreparedCopy(c.source) && pictures_.Get(c.source.picture))
      return true;
  return false;
}

// SDL scales a copy that a clip rectangle cuts from the part that shows, which picks slightly
// different source pixels than the whole copy does: a rectangle reaching into a scaled copy grows
// to hold all of it.
void SdlRenderer::GrowOverScaled(std::vector<PixelBox>& rects) const {
  for (bool grew = true; grew;) {
    grew = false;
    for (PixelBox& r : rects)
      for (const Element& e : elements_)
        if (e.scaled && e.id.box.Overlaps(r) && !r.Contains(e.id.box)) {
          r = r.Union(e.id.box);
          grew = true;
        }
    if (grew) rects = MergeBoxes(rects, DirtyRegion::kMaxRects);
  }
}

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

void SdlRenderer::FindCover(const Node& n, int& index) {
  if (!n.ActiveSelf()) return;
  if (Covers(n)) cover_ = index;
  ++index;
  for (auto& child : n.Children()) FindCover(*child, index);
}

void SdlRenderer::Collect(const Node& n) {
  if (!n.ActiveSelf()) return;
  if (order_++ < cover_) {
    for (auto& child : n.Children()) Collect(*child);
    return;
  }
  if (n.trail) CollectTrail(n);
  if (n.particles) CollectParticles(n);
  if (n.image || n.text) {
    Placement at = Place(n);
    if (n.image) CollectImage(n, at);
    if (n.text) CollectText(n, at);
  }
  if (n.polyline) CollectLine(n);
  for (auto& child : n.Children()) Collect(*child);
}

void SdlRenderer::BeginElement(const Node& n, Uint32 part) {
  Element e;
  e.id.node = &n;
  e.id.part = part;
  e.first = static_cast<Uint32>(commands_.size());
  elements_.push_back(e);
}

// The element's box, fingerprint and scaling from its commands; an element that drew nothing goes.
void SdlRenderer::EndElement() {
  Element& e = elements_.back();
  e.count = static_cast<Uint32>(commands_.size()) - e.first;
  if (e.count == 0) {
    elements_.pop_back();
    return;
  }
  PixelBox screen{0, 0, static_cast<int>(screen_.x), static_cast<int>(screen_.y)};
  PixelBox box;
  for (Uint32 i = e.first; i < e.first + e.count; ++i) box = box.Union(BoxOf(commands_[i]));
  e.id.box = box.Intersect(screen);
  e.solid = e.solid.Intersect(e.id.box);
  if (e.solid.Area() >= kMinSolidPixels) solids_.push_back(static_cast<Uint32>(elements_.size() - 1));
  if (!dirtyOn_) return;  // a full redraw needs no fingerprint
  Hasher hash;
  for (Uint32 i = e.first; i < e.first + e.count; ++i) {
    const Command& c = commands_[i];
    hash.Add(HashOf(c));
    e.scaled = e.scaled || Scales(c);
  }
  e.id.fingerprint = hash.value;
}

// Whether SDL scales the copy: a float rectangle of the source's size in whole pixels is copied as
// it is. A turned one counts as scaled.
bool SdlRenderer::Scales(const Command& c) {
  if (c.op == Command::Op::CopyEx) return true;
  if (c.op == Command::Op::CopyF)
    return c.dstF.w != static_cast<float>(c.srcW) || c.dstF.h != static_cast<float>(c.srcH);
  return false;
}

SdlRenderer::Command& SdlRenderer::Add(Command::Op op) {
  Command& c = commands_.emplace_back();
  c.op = op;
  return c;
}

// The mesh as one command, drawn without blending when it is opaque throughout.
void SdlRenderer::AddMesh() {
  if (!mesh_.Empty()) {
    const auto& v = mesh_.Vertices();
    bool opaque = std::all_of(v.begin(), v.end(), [](const SDL_Vertex& x) { return x.color.a == 255; });
    Command& c = Add(Command::Op::Geometry);
    c.blend = opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
    c.first = static_cast<Uint32>(vertices_.size());
    c.count = static_cast<Uint32>(v.size());
    c.firstIndex = static_cast<Uint32>(indices_.size());
    c.indexCount = static_cast<Uint32>(mesh_.Indices().size());
    vertices_.insert(vertices_.end(), v.begin(), v.end());
    indices_.insert(indices_.end(), mesh_.Indices().begin(), mesh_.Indices().end());
  }
  mesh_.Clear();
}

PixelBox SdlRenderer::BoxOf(const Command& c) const {
  switch (c.op) {
    case Command::Op::Copy: {
      PixelBox b{c.dst.x, c.dst.y, c.dst.x + c.dst.w, c.dst.y + c.dst.h};
      return c.source.kind == Source::Kind::Prepared ? b.Union(Around(c.dstF, 1)) : b;
    }
    case Command::Op::CopyF:
      return Around(c.dstF, 1);
    case Command::Op::CopyEx: {
      // The turned rectangle's corners; SDL turns into a picture a little larger than that.
      float rad = static_cast<float>(c.degrees * std::numbers::pi / 180.0);
      float cs = std::cos(rad), sn = std::sin(rad);
      float px = c.dstF.x + c.pivot.x, py = c.dstF.y + c.pivot.y;
      float x0 = px, y0 = py, x1 = px, y1 = py;
      for (float dx : {c.dstF.x - px, c.dstF.x + c.dstF.w - px})
        for (float dy : {c.dstF.y - py, c.dstF.y + c.dstF.h - py}) {
          float x = px + dx * cs - dy * sn, y = py + dx * sn + dy * cs;
          x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
        }
      return Around({x0, y0, x1 - x0, y1 - y0}, 4);
    }
    case Command::Op::FillRects: {
      PixelBox b;
      for (Uint32 i = c.first; i < c.first + c.count; ++i) {
        const SDL_Rect& r = rects_[i];
        b = b.Union({r.x, r.y, r.x + r.w, r.y + r.h});
      }
      return b;
    }
    case Command::Op::Geometry: {
      if (c.count == 0) return {};
      float x0 = vertices_[c.first].position.x, x1 = x0, y0 = vertices_[c.first].position.y, y1 = y0;
      for (Uint32 i = c.first; i < c.first + c.count; ++i) {
        const SDL_FPoint& p = vertices_[i].position;
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
      }
      return Around({x0, y0, x1 - x0, y1 - y0}, 2);
    }
  }
  return {};
}

uint64_t SdlRenderer::HashOf(const Command& c) const {
  Hasher h;
  h.Add(c.op);
  h.Add(c.source.kind);
  h.AddText(c.source.picture);
  h.Add(c.source.w), h.Add(c.source.h), h.Add(c.source.tint), h.Add(c.source.alpha);
  if (c.source.kind == Source::Kind::Text) {
    const TextCache::Key& k = c.source.text;
    h.AddText(k.text);
    h.Add(k.pixels), h.Add(k.wrap), h.Add(k.bold), h.Add(k.align), h.Add(k.rgb), h.Add(k.alpha);
  }
  h.Add(c.setColor), h.Add(c.setBlend), h.Add(c.mod.r), h.Add(c.mod.g), h.Add(c.mod.b), h.Add(c.mod.a);
  h.Add(c.blend), h.Add(c.wholeSource);
  for (const SDL_Rect& r : {c.src, c.fallbackSrc, c.dst}) h.Add(r.x), h.Add(r.y), h.Add(r.w), h.Add(r.h);
  h.Add(c.dstF.x), h.Add(c.dstF.y), h.Add(c.dstF.w), h.Add(c.dstF.h);
  h.Add(c.degrees), h.Add(c.pivot.x), h.Add(c.pivot.y), h.Add(c.flip);
  if (c.op == Command::Op::FillRects)
    h.AddBytes(rects_.data() + c.first, c.count * sizeof(SDL_Rect));
  else if (c.op == Command::Op::Geometry) {
    h.AddBytes(vertices_.data() + c.first, c.count * sizeof(SDL_Vertex));
    h.AddBytes(indices_.data() + c.firstIndex, c.indexCount * sizeof(int));
  }
  return h.value;
}

const PictureCache::Copy* SdlRenderer::PreparedCopy(const Source& s) {
  const PictureCache::Picture* pic = pictures_.Get(s.picture);
  return pic ? pictures_.Made(s.picture, *pic, s.w, s.h, s.tint, s.alpha) : nullptr;
}

SDL_Texture* SdlRenderer::Resolve(const Source& s) {
  switch (s.kind) {
    case Source::Kind::Picture:
    case Source::Kind::Prepared: {
      const PictureCache::Picture* pic = pictures_.Get(s.picture);
      return pic ? pic->texture : nullptr;
    }
    case Source::Kind::Text: {
      const TextCache::Drawn* d = texts_.Get(s.text);
      return d ? d->texture : nullptr;
    }
    case Source::Kind::Dot:
      return Dot(s.w);
  }
  return nullptr;
}

void SdlRenderer::Run(const Command& c) {
  switch (c.op) {
    case Command::Op::FillRects:
      if (FillDirect(c)) return;
      SDL_SetRenderDrawBlendMode(sdl_, c.blend);
      SDL_SetRenderDrawColor(sdl_, c.mod.r, c.mod.g, c.mod.b, c.mod.a);
      SDL_RenderFillRects(sdl_, rects_.data() + c.first, static_cast<int>(c.count));
      return;
    case Command::Op::Geometry:
      SDL_SetRenderDrawBlendMode(sdl_, c.blend);
      SDL_RenderGeometry(sdl_, nullptr, vertices_.data() + c.first, static_cast<int>(c.count),
                         indices_.data() + c.firstIndex, static_cast<int>(c.indexCount));
      return;
    default:
      break;
  }
  if (c.source.kind == Source::Kind::Prepared) return RunPrepared(c);
  SDL_Texture* tex = Resolve(c.source);
  if (!tex) return;
  if (c.setColor) SDL_SetTextureColorMod(tex, c.mod.r, c.mod.g, c.mod.b);
  SDL_SetTextureAlphaMod(tex, c.mod.a);
  if (c.setBlend) SDL_SetTextureBlendMode(tex, c.blend);
  const SDL_Rect* src = c.wholeSource ? nullptr : &c.src;
  if (c.op == Command::Op::Copy)
    SDL_RenderCopy(sdl_, tex, src, &c.dst);
  else if (c.op == Command::Op::CopyF)
    SDL_RenderCopyF(sdl_, tex, src, &c.dstF);
  else
    SDL_RenderCopyExF(sdl_, tex, src, &c.dstF, c.degrees, &c.pivot, c.flip);
}

// A copy with the alpha in it when there is one, else one to draw with that alpha, asking for both.
const PictureCache::Copy* SdlRenderer::Prepare(const std::string& name, const PictureCache::Picture& pic, int w, int h,
                                               Uint32 tint, Uint8 alpha) {
  if (alpha < 255)
    if (const PictureCache::Copy* baked = pictures_.Prepared(name, pic, w, h, tint, alpha)) return baked;
  return pictures_.Prepared(name, pic, w, h, tint);
}

// A prepared copy part by part, each part that shows in the area being drawn: the solid ones copied
// as they are, the rest blended; the see-through parts are no parts.
void SdlRenderer::RunPrepared(const Command& c) {
  const PictureCache::Copy* copy = PreparedCopy(c.source);
  if (!copy) {
    // The copy has gone from its cache since: the picture itself, scaled and tinted as it is drawn.
    const PictureCache::Picture* pic = pictures_.Get(c.source.picture);
    if (!pic) return;
    SDL_SetTextureColorMod(pic->texture, c.mod.r, c.mod.g, c.mod.b);
    SDL_SetTextureAlphaMod(pic->texture, c.mod.a);
    SDL_SetTextureBlendMode(pic->texture, c.blend);
    SDL_RenderCopyF(sdl_, pic->texture, &c.fallbackSrc, &c.dstF);
    return;
  }
  SDL_Texture* tex = copy->texture;
  Uint8 alpha = c.source.alpha < 255 ? 255 : c.mod.a;  // or in the copy already
  SDL_SetTextureAlphaMod(tex, alpha);
  SDL_Rect area{area_.x0 - c.dst.x + c.src.x, area_.y0 - c.dst.y + c.src.y, area_.x1 - area_.x0, area_.y1 - area_.y0};
  SDL_Rect shown;
  if (!SDL_IntersectRect(&c.src, &area, &shown)) return;
  SDL_BlendMode current = SDL_BLENDMODE_INVALID;
  for (const PictureSpan& s : copy->spans.spans) {
    SDL_Rect part;
    if (!SDL_IntersectRect(&s.rect, &shown, &part)) continue;
    SDL_BlendMode blend = s.solid && alpha == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
    if (blend != current) SDL_SetTextureBlendMode(tex, current = blend);
    SDL_Rect to{c.dst.x + part.x - c.src.x, c.dst.y + part.y - c.src.y, part.w, part.h};
    SDL_RenderCopy(sdl_, tex, &part, &to);
  }
}

void SdlRenderer::CollectImage(const Node& n, const Placement& at) {
  const ImagePart& img = *n.image;
  if (img.color.a <= 0 || img.fill <= 0 || at.width < 0.5f || at.height < 0.5f) return;
  BeginElement(n, kImage);
  if (img.picture.empty()) {
    CollectPlain(n, at);
  } else if (const PictureCache::Picture* pic = pictures_.Get(img.picture)) {
    // A missing picture has been logged once and draws as nothing.
    CollectPicture(*pic, n, at);
  }
  EndElement();
}

void SdlRenderer::CollectPicture(const PictureCache::Picture& pic, const Node& n, const Placement& at) {
  const ImagePart& img = *n.image;
  float fill = std::min(img.fill, 1.0f);
  SDL_Color col = ToSdl(img.color);
  SDL_Rect src{0, 0, std::max(1, static_cast<int>(std::lround(static_cast<float>(pic.width) * fill))), pic.height};
  SDL_FRect dst{at.centre.x - at.width / 2, at.centre.y - at.height / 2, at.width * fill, at.height};
  bool upright = Upright(at.degrees) && at.flip == SDL_FLIP_NONE;
  // Edges on whole pixels, each found once from its canvas place: pictures that meet share their
  // edge, with neither a gap nor an overlap, whatever their fractional places.
  const float left = at.canvas.x - at.canvasSize.x / 2, top = at.canvas.y + at.canvasSize.y / 2;
  int x0 = EdgeColumn(left), y0 = EdgeRow(top);
  int w = std::max(1, EdgeColumn(left + at.canvasSize.x) - x0);
  int h = std::max(1, EdgeRow(top - at.canvasSize.y) - y0);
  Uint32 tint = (Uint32{col.r} << 16) | (Uint32{col.g} << 8) | col.b;
  const PictureCache::Copy* copy = upright ? Prepare(img.picture, pic, w, h, tint, col.a) : nullptr;
  Command& c = Add(!upright ? Command::Op::CopyEx : copy ? Command::Op::Copy : Command::Op::CopyF);
  c.source.picture = img.picture;
  c.setColor = true;
  c.mod = col;
  c.blend = pic.alpha || col.a < 255 ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE;
  c.wholeSource = false;
  c.src = src;
  c.fallbackSrc = src;
  c.srcW = src.w;
  c.srcH = src.h;
  c.dstF = upright ? SDL_FRect{static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(w) * fill,
                               static_cast<float>(h)}
                   : dst;
  if (copy) {
    // Pixel for pixel: whole pixels on both sides, so nothing is scaled again.
    int fw = std::max(1, static_cast<int>(std::lround(static_cast<float>(w) * fill)));
    c.source.kind = Source::Kind::Prepared;
    c.source.w = w;
    c.source.h = h;
    c.source.tint = tint;
    c.source.alpha = copy->alpha;
    c.src = {0, 0, fw, h};
    c.dst = {x0, y0, fw, h};
    SDL_Rect core;
    if (col.a == 255 && SDL_IntersectRect(&copy->spans.core, &c.src, &core))
      elements_.back().solid = {c.dst.x + core.x, c.dst.y + core.y, c.dst.x + core.x + core.w,
                                c.dst.y + core.y + core.h};
  } else if (!upright) {
    // Turned about the node's centre, also when only part of it is filled.
    c.degrees = at.degrees;
    c.pivot = {at.width / 2, at.height / 2};
    c.flip = at.flip;
  }
}

// An overlay's see-through dim over the whole game area dims the margins beside it too, and a
// plain colour over all of it hides the dims drawn before it.
void SdlRenderer::CoversTheArea(SDL_Color col) {
  if (col.a == 255) marginDims_.clear();
  if (col.a < 255) marginDims_.push_back(col);
}

SDL_Color SdlRenderer::DimmedMargins() const {
  SDL_Color c = marginColor_;
  for (const SDL_Color& d : marginDims_) {
    auto over = [&](Uint8 under, Uint8 top) {
      return static_cast<Uint8>((top * d.a + under * (255 - d.a) + 127) / 255);
    };
    c = {over(c.r, d.r), over(c.g, d.g), over(c.b, d.b), 255};
  }
  return c;
}

void SdlRenderer::CollectPlain(const Node& n, const Placement& at) {
  const ImagePart& img = *n.image;
  SDL_Color col = ToSdl(img.color);
  float w = at.width * std::min(img.fill, 1.0f), h = at.height;
  float radius = std::clamp(img.cornerRadius * std::min(at.scaleX, at.scaleY), 0.0f, std::min(w, h) / 2);
  if (!Upright(at.degrees)) {
    mesh_.Rect(at.centre, -at.width / 2, -h / 2, w, h, radius, at.degrees, col);
    return AddMesh();
  }
  // On whole pixels, so that the pieces of a rounded one meet without a seam.
  int x0 = static_cast<int>(std::lround(at.centre.x - at.width / 2)),
      y0 = static_cast<int>(std::lround(at.centre.y - h / 2));
  int x1 = static_cast<int>(std::lround(at.centre.x - at.width / 2 + w)),
      y1 = static_cast<int>(std::lround(at.centre.y + h / 2));
  int rad = std::min({static_cast<int>(std::lround(radius)), (x1 - x0) / 2, (y1 - y0) / 2});
  Command& c = Add(Command::Op::FillRects);
  c.blend = BlendFor(col.a);
  c.mod = col;
  c.first = static_cast<Uint32>(rects_.size());
  if (col.a == 255) elements_.back().solid = {x0 + std::max(rad, 0), y0, x1 - std::max(rad, 0), y1};
  if (rad < 1 && x0 <= 0 && y0 <= 0 && x1 >= static_cast<int>(screen_.x) && y1 >= static_cast<int>(screen_.y))
    CoversTheArea(col);
  if (rad < 1) {
    rects_.push_back({x0, y0, x1 - x0, y1 - y0});
    c.count = 1;
    return;
  }
  // Three rectangles and four quarter discs, none over another, so a see-through one stays even.
  rects_.push_back({x0 + rad, y0, x1 - x0 - 2 * rad, y1 - y0});
  rects_.push_back({x0, y0 + rad, rad, y1 - y0 - 2 * rad});
  rects_.push_back({x1 - rad, y0 + rad, rad, y1 - y0 - 2 * rad});
  c.count = 3;
  SDL_FRect corners{static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x1 - x0),
                    static_cast<float>(y1 - y0)};
  mesh_.Corners(corners, static_cast<float>(rad), col);
  AddMesh();
}

const FittedText& SdlRenderer::Fit(const Node& n, const TextPart& t, float exact, const Placement& at) {
  FitMemo& m = fits_[&n];
  if (m.text == t.text && m.exact == exact && m.width == at.width && m.height == at.height &&
      m.minSize == t.fitMinSize && m.bold == t.bold)
    return m.fitted;
  m = {t.text, exact, at.width, at.height, t.fitMinSize, t.bold, {}};
  float floor = t.fitMinSize * at.scaleY;
  auto measure = [&](const std::string& s, float size) {
    int px = FontPixels(size, true);
    float k = size / static_cast<float>(px);
    int wrap = std::max(1, static_cast<int>(at.width / k));
    return static_cast<float>(texts_.Height({s, px, wrap, t.bold, t.align, 0, 255})) * k;
  };
  m.fitted = FitText(t.text, exact, floor, at.height, measure);
  return m.fitted;
}

void SdlRenderer::CollectText(const Node& n, const Placement& at) {
  const TextPart& t = *n.text;
  if (t.text.empty() || t.color.a <= 0) return;
  float exact = t.fontSize * at.scaleY;
  if (exact < 3) return;
  const std::string* text = &t.text;
  if (t.fitMinSize > 0 && at.height >= 1) {
    const FittedText& f = Fit(n, t, exact, at);
    exact = f.size, text = &f.text;
    if (exact < 3) return;
  }
  SDL_Color col = ToSdl(t.color);
  auto last = lastTexts_.find(&n);
  bool seen = last != lastTexts_.end();
  bool atRest = std::fabs(at.scaleY / pixelsPerUnit_ - 1.0f) < 1e-3f || (seen && last->second.size == exact);
  bool steadyAlpha = seen && last->second.alpha == col.a;
  textsSeen_[&n] = {exact, col.a};
  int px = FontPixels(exact, atRest);
  float k = exact / static_cast<float>(px);  // drawn text to screen
  int wrap = at.width >= 1 ? std::max(1, static_cast<int>(at.width / k)) : 0;
  Uint32 rgb = (Uint32{col.r} << 16) | (Uint32{col.g} << 8) | col.b;
  TextCache::Key key{*text, px, wrap, t.bold, t.align, rgb, steadyAlpha ? col.a : Uint8{255}};
  const TextCache::Drawn* d = texts_.Get(key);
  if (!d || !d->texture) return;
  float tw = static_cast<float>(d->width) * k, th = static_cast<float>(d->height) * k;
  float left = at.centre.x - at.width / 2;
  float x = t.align == TextAlign::Left    ? left
            : t.align == TextAlign::Right ? left + at.width - tw
                                          : at.centre.x - tw / 2;
  SDL_FRect dst{x, at.centre.y - th / 2, tw, th};
  bool upright = Upright(at.degrees);
  BeginElement(n, kText);
  Command& c = Add(!upright ? Command::Op::CopyEx : atRest ? Command::Op::Copy : Command::Op::CopyF);
  c.source.kind = Source::Kind::Text;
  c.source.text = std::move(key);
  c.setBlend = false;
  c.mod.a = steadyAlpha ? Uint8{255} : col.a;
  c.dstF = dst;
  c.srcW = d->width;
  c.srcH = d->height;
  // At rest, pixel for pixel as drawn: sharp, and the software renderer copies it without scaling.
  if (upright && atRest)
    c.dst = {static_cast<int>(std::lround(dst.x)), static_cast<int>(std::lround(dst.y)), d->width, d->height};
  c.degrees = at.degrees;
  c.pivot = {at.centre.x - dst.x, at.centre.y - dst.y};
  EndElement();
}

SDL_Texture* SdlRenderer::MakeDot(int size) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!s) return nullptr;
  // White, opaque in the middle and fading smoothly to nothing at the rim.
  const float half = static_cast<float>(size) / 2.0f;
  for (int y = 0; y < size; ++y) {
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < size; ++x) {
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
  int size = pictures_.Smooth() ? kDotSize : std::clamp(pixels, 1, kDotSize);
  auto it = dots_.find(size);
  if (it == dots_.end()) it = dots_.emplace(size, MakeDot(size)).first;
  return it->second;
}

void SdlRenderer::CollectParticles(const Node& n) {
  const ParticlePart& p = *n.particles;
  if (p.live.empty()) return;
  const PictureCache::Picture* pic = p.picture.empty() ? nullptr : pictures_.Get(p.picture);
  if (!p.picture.empty() && !pic) return;
  // Each particle is an element of its own: a burst spreads over much of the screen, its particles
  // cover little of it.
  Uint32 index = 0;
  for (const Particle& q : p.live) {
    float t = q.lifetime > 0 ? std::clamp(q.age / q.lifetime, 0.0f, 1.0f) : 1.0f;
    float size = Lerp(p.startSize, p.endSize, t) * pixelsPerUnit_;
    Uint8 alpha = Byte(q.color.a * (p.fade ? 1.0f - t : 1.0f));
    SDL_FPoint c = ToScreen(q.position);
    bool onScreen = c.x + size / 2 >= 0 && c.x - size / 2 <= screen_.x && c.y + size / 2 >= 0 &&
                    c.y - size / 2 <= screen_.y;  // false for a position that is not a number
    if (size < 0.5f || alpha == 0 || !onScreen) continue;
    int whole = static_cast<int>(std::lround(size));
    Source source;
    int texSize = 0;
    SDL_Color col = ToSdl(q.color);
    if (pic) {
      source.picture = p.picture;
      Uint32 tint = (Uint32{col.r} << 16) | (Uint32{col.g} << 8) | col.b;
      if (const PictureCache::Copy* copy = Prepare(p.picture, *pic, whole, whole, tint, alpha)) {
        source.kind = Source::Kind::Prepared;
        source.w = source.h = texSize = whole;
        source.tint = tint;
        source.alpha = copy->alpha;
      }
    } else {
      SDL_Texture* dot = Dot(whole);
      if (!dot) continue;
      source.kind = Source::Kind::Dot;
      source.w = whole;
      SDL_QueryTexture(dot, nullptr, nullptr, &texSize, nullptr);
    }
    bool exact = source.kind != Source::Kind::Picture && texSize == whole;
    BeginElement(n, kParticle + index++);
    Command& cmd = Add(exact ? Command::Op::Copy : Command::Op::CopyF);
    cmd.source = std::move(source);
    cmd.setColor = true;
    cmd.mod = col;
    cmd.mod.a = alpha;
    cmd.blend = SDL_BLENDMODE_BLEND;
    cmd.dstF = {c.x - size / 2, c.y - size / 2, size, size};
    bool own = cmd.source.kind == Source::Kind::Picture;
    cmd.srcW = own ? pic->width : texSize;
    cmd.srcH = own ? pic->height : texSize;
    if (exact)
      cmd.dst = {static_cast<int>(std::lround(c.x)) - whole / 2, static_cast<int>(std::lround(c.y)) - whole / 2, whole,
                 whole};
    if (cmd.source.kind == Source::Kind::Prepared) {
      cmd.wholeSource = false;
      cmd.src = {0, 0, whole, whole};
      cmd.fallbackSrc = {0, 0, pic->width, pic->height};
    }
    EndElement();
  }
}

void SdlRenderer::CollectTrail(const Node& n) {
  const TrailPart& tr = *n.trail;
  if (tr.points.size() < 2 || tr.time <= 0 || tr.color.a <= 0) return;
  ribbon_.clear();
  for (const TrailPoint& q : tr.points) {
    float f = std::clamp(1.0f - static_cast<float>(now_ - q.time) / tr.time, 0.0f, 1.0f);
    ribbon_.push_back({ToScreen(q.position), tr.width * pixelsPerUnit_ * f, Byte(tr.color.a * f)});
  }
  BeginElement(n, kTrail);
  mesh_.Ribbon(ribbon_, ToSdl(tr.color));
  AddMesh();
  EndElement();
}

void SdlRenderer::CollectLine(const Node& n) {
  const PolylinePart& line = *n.polyline;
  // A single point is where a drag begins, not a line yet: it draws nothing.
  if (line.points.size() < 2 || line.width <= 0 || line.color.a <= 0) return;
  points_.clear();
  for (const Vec3& p : line.points) points_.push_back(ToScreen(p.XY()));
  BeginElement(n, kLine);
  mesh_.Polyline(points_, line.width * pixelsPerUnit_, ToSdl(line.color));
  AddMesh();
  EndElement();
}

}  // namespace zelvuna
