#pragma once
// Draws the scene with SDL2, node after node in tree order (later siblings over earlier ones): for
// each node its trail, its particles, its image (tinted picture or plain, possibly rounded, rectangle,
// with its fill fraction), its text and its line, then its children. Images and texts follow the
// node's world scale and turn; a picture turned half round about the y (x) axis, or with a negative
// x (y) scale, is drawn mirrored. Works on a window's renderer or on a software renderer over a surface
// (screenshots without a display).
//
// A frame is first written down as a list of draw commands, grouped by element (one part of one
// node, or one particle), and then carried out. On a target that keeps its pixels from one frame to
// the next (an offscreen surface drawn frame after frame), dirty regions can be turned on: only the
// rectangles where some element appeared, vanished, moved or changed are cleared and drawn again,
// each with every element that reaches into it, in the usual order, so the picture is the same as a
// full redraw. A window's back buffers are swapped each frame; it always redraws everything.
//
// On the software renderer a picture is copied from a copy made once at its drawn size and tint
// (PictureCache), part by part: its solid parts without blending, its see-through parts not at all.
// An element hidden behind the solid part of a later one is not drawn. With dirty regions, a large
// see-through picture over a part of the screen that holds still (the wheel over the background) is
// kept flattened, as the target showed it once drawn: while nothing under it changes, its rectangle
// is one plain copy instead of everything under it blended again.

#include <SDL.h>

#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/engine/Math.hpp"
#include "platform/engine/Renderer.hpp"
#include "platform/engine/TextFit.hpp"
#include "platform/sdl/DirtyRegion.hpp"
#include "platform/sdl/PictureCache.hpp"
#include "platform/sdl/ShapeMesh.hpp"
#include "platform/sdl/TextCache.hpp"

namespace zelvuna {

class Node;
class Scene;
class Log;

class SdlRenderer : public Renderer {
 public:
  // `assetDir` holds the pictures ("cards/kart000" is assetDir/cards/kart000.png); `fontPath` a TTF
  // font with full Turkish coverage.
  SdlRenderer(SDL_Renderer* renderer, std::string assetDir, std::string fontPath, Log& log);
  ~SdlRenderer() override;
  SdlRenderer(const SdlRenderer&) = delete;
  SdlRenderer& operator=(const SdlRenderer&) = delete;

  void Render(const Scene& scene) override;
  // Whether Render presents the frame (a window) or leaves it in the target (a screenshot).
  void SetPresent(bool present) { present_ = present; }
  // Repaint only what changed since the last frame (off by default). Only for a target nothing else
  // draws on between frames; the next frame after turning it on is drawn whole.
  void SetDirtyRegions(bool on);
  // The pixel format of a software renderer's surface, so that pictures are decoded to match it
  // (a window's is found by itself). Best set before the first frame.
  void SetTargetFormat(Uint32 format);
  // The surface a software renderer draws on (its format too): large see-through fills, such as an
  // overlay's dimmed backdrop, are blended straight into its pixels, as SDL blends them but faster.
  void SetTargetSurface(SDL_Surface* surface);
  bool DirtyRegions() const { return dirtyOn_; }
  // The rectangles the last frame repainted (the whole screen without dirty regions).
  const std::vector<PixelBox>& Repainted() const { return repainted_; }

  const PictureCache& Pictures() const { return pictures_; }
  // Where pictures not on the disk yet are fetched from as they are first shown (the browser's).
  void SetLazyFiles(LazyFiles* files) { pictures_.SetLazyFiles(files); }
  // Large see-through pictures kept flattened with what lies under them.
  size_t FlatsHeld() const {
    size_t n = 0;
    for (const auto& [node, flat] : flats_) n += flat.texture ? 1 : 0;
    return n;
  }
  const TextCache& Texts() const { return texts_; }

  // After the first frame, a frame drawn in under kIdleFrameMs spends up to kWarmMs more (one more
  // picture or text at most past it) on what the hidden parts of the shown screens will need when
  // they appear: their pictures decoded and their texts drawn as they stand. What is drawn does not
  // change, only when the work is done.
  static constexpr double kIdleFrameMs = 1.5;
  static constexpr double kWarmMs = 0.75;

 private:
  // Where a node lands on the screen.
  struct Placement {
    SDL_FPoint centre;  // pixels
    float width;        // pixels, scale applied
    float height;
    Vec2 canvas;      // the centre in canvas units
    Vec2 canvasSize;  // canvas units, scale applied
    float scaleX;     // world scale times pixels per canvas unit
    float scaleY;
    float degrees;  // clockwise on the screen
    SDL_RendererFlip flip;
  };
  Placement Place(const Node& n) const;
  const FittedText& Fit(const Node& n, const TextPart& t, float exact, const Placement& at);
  SDL_FPoint ToScreen(Vec2 canvas) const;
  // The pixel column (row) on which a vertical (horizontal) edge at canvas x (y) lies.
  int EdgeColumn(float canvasX) const;
  int EdgeRow(float canvasY) const;

  // The last node in drawing order whose image hides the whole screen: nothing before it shows.
  void FindCover(const Node& n, int& index);
  bool Covers(const Node& n);

  // What a copy draws from, found again in the caches each time it is carried out (a texture may be
  // dropped by its cache while later ones are being looked up).
  struct Source {
    enum class Kind : Uint8 { Picture, Prepared, Text, Dot } kind = Kind::Picture;
    std::string picture;
    int w = 0;  // the prepared copy's size, or the dot's
    int h = 0;
    Uint32 tint = PictureCache::kWhite;  // the prepared copy's
    Uint8 alpha = 255;                   // the prepared copy's own, instead of the command's
    TextCache::Key text;
  };
  struct Command {
    enum class Op : Uint8 { Copy, CopyF, CopyEx, FillRects, Geometry } op = Op::Copy;
    Source source;
    bool setColor = false;  // texts keep their own colour and blend mode
    bool setBlend = true;
    SDL_Color mod{255, 255, 255, 255};
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    bool wholeSource = true;
    SDL_Rect src{};
    SDL_Rect fallbackSrc{};  // the picture's own part, when its prepared copy has gone
    SDL_Rect dst{};
    SDL_FRect dstF{};
    int srcW = 0, srcH = 0;  // the size it is copied from
    double degrees = 0;
    SDL_FPoint pivot{};
    SDL_RendererFlip flip = SDL_FLIP_NONE;
    // Rectangles, or vertices and indices, in the frame's pools.
    Uint32 first = 0, count = 0, firstIndex = 0, indexCount = 0;
  };
  struct Element {
    DirtyRegion::Element id;
    Uint32 first = 0, count = 0;  // commands
    bool scaled = false;          // scales a copy, which SDL cannot cut at a clip edge unchanged
    PixelBox solid;               // pixels it surely paints opaque, hiding what was drawn there
  };
  enum Part : Uint32 { kTrail, kImage, kText, kLine, kParticle };

  void Collect(const Node& n);
  // Warms what one hidden node needs; false once the budget of this frame is spent.
  bool WarmHidden(const Node& n, Uint64 until);
  bool WarmUnder(const Node& n, bool hidden, Uint64 until);
  void WarmUp(const Scene& scene, Uint64 drawing);
  void CollectImage(const Node& n, const Placement& at);
  void CollectPicture(const PictureCache::Picture& pic, const Node& n, const Placement& at);
  void CollectPlain(const Node& n, const Placement& at);
  void CoversTheArea(SDL_Color col);
  SDL_Color DimmedMargins() const;
  void CollectText(const Node& n, const Placement& at);
  void CollectParticles(const Node& n);
  void CollectTrail(const Node& n);
  void CollectLine(const Node& n);
  void BeginElement(const Node& n, Uint32 part);
  void EndElement();
  Command& Add(Command::Op op);
  void AddMesh();
  static bool Scales(const Command& c);
  PixelBox BoxOf(const Command& c) const;
  uint64_t HashOf(const Command& c) const;

  // Draws the collected frame: everything, or only the dirty rectangles.
  // Finds the game area in the target and draws into it (the viewport), margins around it.
  void FitGameArea();
  void DrawAll();
  void DrawDirty(std::vector<PixelBox> rects);
  // `before`: only solid parts of elements before it hide anything.
  void DrawElement(size_t index, const PixelBox& area, size_t before = SIZE_MAX);
  // Elements [from, to) that reach into `r`, clipped to it; from the first, over the background.
  void DrawRect(const PixelBox& r, size_t from, size_t to = SIZE_MAX);
  void DrawFlattened(const PixelBox& r);
  void PlanFlats(std::vector<PixelBox>& rects);
  uint64_t UnderSignature(size_t index, bool withSelf) const;
  bool SplitsScaled(const PixelBox& r, const PixelBox& flat) const;
  void Capture(size_t index, bool under);
  bool UnderFlatFits(size_t index) const;
  bool FillDirect(const Command& c);
  SDL_Surface* target_ = nullptr;
  bool Hidden(size_t index, const PixelBox& area, size_t before) const;
  bool LostScaledCopy();
  void GrowOverScaled(std::vector<PixelBox>& rects) const;
  void Run(const Command& c);
  void RunPrepared(const Command& c);
  const PictureCache::Copy* Prepare(const std::string& name, const PictureCache::Picture& pic, int w, int h,
                                    Uint32 tint, Uint8 alpha);
  const PictureCache::Copy* PreparedCopy(const Source& s);
  SDL_Texture* Resolve(const Source& s);
  // The soft round particle, `pixels` across: the software renderer gets one per size, so that it
  // never scales them; a GPU scales the largest one.
  SDL_Texture* Dot(int pixels);
  SDL_Texture* MakeDot(int pixels);

  SDL_Renderer* sdl_;
  PictureCache pictures_;
  TextCache texts_;
  ShapeMesh mesh_;
  std::vector<SDL_FPoint> points_;
  // This frame's commands, their pools and the elements they belong to.
  std::vector<Command> commands_;
  std::vector<SDL_Rect> rects_;
  std::vector<SDL_Vertex> vertices_;
  std::vector<int> indices_;
  std::vector<Element> elements_;
  std::vector<DirtyRegion::Element> ids_;
  // The elements with a large solid part, in drawing order.
  std::vector<Uint32> solids_;
  std::vector<SDL_Color> marginDims_;  // the see-through colours over the whole area, in drawing order
  // What the frame is drawing now: the screen, or one dirty rectangle.
  PixelBox area_;
  // Large see-through pictures flattened with what lies under them, by node; and large see-through
  // fills (the dimmed backdrop of an overlay), whose flat holds only what lies under them, so that the
  // fill can fade over it without all of it being drawn again.
  struct Flat {
    uint64_t signature = 0;  // of the picture and everything under it
    int stable = 0;          // frames in a row with that signature
    PixelBox box;
    SDL_Texture* texture = nullptr;  // the target's pixels there, once drawn
    bool seen = false;               // in this frame
    bool under = false;              // holds what lies under the element, not the element
    std::vector<PixelBox> patches;   // a fill's: where what lies under it changed this frame
  };
  std::unordered_map<const void*, Flat> flats_;
  void DropFlatTexture(Flat& f);
  void TakeFromTarget(size_t index, Flat& f);
  SDL_Texture* ReadTarget(const SDL_Rect& from);
  SDL_Texture* FlatTexture(int w, int h);
  PixelBox ScreenBox() const;
  SDL_Texture* spareFlat_ = nullptr;  // the last flat's texture, for the next of its size
  PixelBox spareBox_;
  // This frame's: the element each flat belongs to, and whether it is to be taken from the target.
  struct FlatUse {
    size_t element;
    Flat* flat;
    bool capture;
  };
  std::vector<FlatUse> flatUses_;
  // What lies under the fill's flat, compared frame by frame as the screen is: where it changed,
  // the flat is drawn again there instead of taken anew.
  DirtyRegion underDirty_;
  std::vector<DirtyRegion::Element> underIds_;
  bool UnderChanges(size_t index, Flat& f);
  bool PictureChanged(size_t index, Flat& f);
  void PatchUnder(const FlatUse& u);
  DirtyRegion dirty_;
  bool dirtyOn_ = false;
  std::vector<PixelBox> repainted_;
  // The font size and alpha of each text in the last frame and this one: a text whose size holds is
  // drawn at that size, not scaled; one whose alpha holds is drawn with it, not faded as copied.
  struct TextSeen {
    float size;
    Uint8 alpha;
  };
  std::unordered_map<const Node*, TextSeen> lastTexts_, textsSeen_;
  // The last fit of each fitted text, so a text that stays is measured once.
  struct FitMemo {
    std::string text;
    float exact = 0, width = 0, height = 0, minSize = 0;
    bool bold = false;
    FittedText fitted;
  };
  std::unordered_map<const Node*, FitMemo> fits_;
  std::vector<ShapeMesh::RibbonPoint> ribbon_;
  std::map<int, SDL_Texture*> dots_;
  bool present_ = true;
  uint64_t framesDrawn_ = 0;
  // This frame's geometry: pixels per canvas unit, screen size, and game time for the trails.
  float pixelsPerUnit_ = 1;
  Vec2 screen_;  // the game area's size in pixels
  bool margins_ = false;
  SDL_Color marginColor_{};
  double now_ = 0;
  // Nodes are numbered in drawing order while drawing; those before the cover are skipped.
  int order_ = 0;
  int cover_ = -1;
};

}  // namespace zelvuna
