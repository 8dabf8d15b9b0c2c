#pragma once
// Draws the scene with SDL2, node after node in tree order (later siblings over earlier ones): for
// each node its trail, its particles, its image (tinted picture or plain, possibly rounded, rectangle,
// with its fill fraction), its text and its line, then its children. Images and texts follow the
// node's world scale and turn. Works on a window's renderer or on a software renderer over a surface
// (screenshots without a display).

#include <SDL.h>

#include <map>
#include <string>
#include <vector>

#include "platform/desktop/PictureCache.hpp"
#include "platform/desktop/ShapeMesh.hpp"
#include "platform/desktop/TextCache.hpp"
#include "platform/engine/Math.hpp"
#include "platform/engine/Renderer.hpp"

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

  const PictureCache& Pictures() const { return pictures_; }
  const TextCache& Texts() const { return texts_; }

 private:
  // Where a node lands on the screen.
  struct Placement {
    SDL_FPoint centre;  // pixels
    float width;        // pixels, scale applied
    float height;
    float scaleX;  // world scale times pixels per canvas unit
    float scaleY;
    float degrees;  // clockwise on the screen
    SDL_RendererFlip flip;
  };
  Placement Place(const Node& n) const;
  SDL_FPoint ToScreen(Vec2 canvas) const;

  // The last node in drawing order whose image hides the whole screen: nothing before it shows.
  void FindCover(const Node& n, int& index);
  bool Covers(const Node& n);
  void DrawNode(const Node& n);
  void DrawImage(const Node& n, const Placement& at);
  void DrawPicture(const PictureCache::Picture& pic, const Node& n, const Placement& at);
  void DrawPlain(const Node& n, const Placement& at);
  void DrawText(const Node& n, const Placement& at);
  void DrawParticles(const Node& n);
  void DrawTrail(const Node& n);
  void DrawLine(const Node& n);
  void FlushMesh(SDL_Texture* texture);
  // The soft round particle, `pixels` across: the software renderer gets one per size, so that it
  // never scales them; a GPU scales the largest one.
  SDL_Texture* Dot(int pixels);
  SDL_Texture* MakeDot(int pixels);

  SDL_Renderer* sdl_;
  PictureCache pictures_;
  TextCache texts_;
  ShapeMesh mesh_;
  std::vector<SDL_FPoint> points_;
  std::vector<ShapeMesh::RibbonPoint> ribbon_;
  std::map<int, SDL_Texture*> dots_;
  bool present_ = true;
  // This frame's geometry: pixels per canvas unit, screen size, and game time for the trails.
  float pixelsPerUnit_ = 1;
  Vec2 screen_;
  double now_ = 0;
  // Nodes are numbered in drawing order while drawing; those before the cover are skipped.
  int order_ = 0;
  int cover_ = -1;
};

}  // namespace zelvuna
