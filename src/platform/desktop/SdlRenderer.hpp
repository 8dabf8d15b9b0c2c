#pragma once
// Draws the scene with SDL2: images (colour, picture, fill fraction, rounded corners), texts with
// SDL2_ttf, scaled and turned as the nodes say. Works on a window's renderer or on a software
// renderer over a surface (screenshots without a display).

#include <SDL.h>
#include <SDL_ttf.h>

#include <map>
#include <string>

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

 private:
  struct Frame {
    float scale;  // pixels per canvas unit
    Vec2 pixels;
  };
  void DrawNode(const Node& n, const Frame& f);
  void DrawImage(const Node& n, const SDL_FRect& r, float angle);
  void DrawText(const Node& n, const SDL_FRect& r, float angle);
  SDL_Texture* Picture(const std::string& name);
  TTF_Font* Font(int pixelSize, bool bold);

  SDL_Renderer* sdl_;
  std::string assetDir_;
  std::string fontPath_;
  Log& log_;
  bool present_ = true;
  std::map<std::string, SDL_Texture*> pictures_;
  std::map<std::pair<int, bool>, TTF_Font*> fonts_;
};

}  // namespace zelvuna
