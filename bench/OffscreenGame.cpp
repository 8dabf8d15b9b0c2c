/*
 * Builds and tears down a chain in which the game hands each scene to a gate, the gate passes it
 * to the SDL renderer, and that draws into a surface in memory. The constructor stops when the
 * drawing target cannot be made, leaving ready_ false and no game, so Ready() has to be checked
 * before Game() is used.
 */
#include "OffscreenGame.hpp"

#include <SDL_ttf.h>

#include "platform/sdl/LargePages.hpp"
#include "platform/sdl/Screenshot.hpp"

namespace zelvuna::bench {

OffscreenGame::OffscreenGame(HeadlessOptions options, bool draw) {
  if (draw) {
    if (!MakeTarget(options.screen)) return;
    std::string assetDir = (options.assetRoot.empty() ? SourceAssetRoot() : options.assetRoot) + "/assets";
    renderer_ = std::make_unique<SdlRenderer>(sdl_, assetDir, FindFont(assetDir), log_);
    renderer_->SetPresent(false);
    renderer_->SetTargetSurface(surface_);
    gate_.to = renderer_.get();
    options.renderer = &gate_;
  }
  world_.device.language = "tr";
  game_ = std::make_unique<HeadlessGame>(world_, std::move(options));
  ready_ = game_->Boot();
}

bool OffscreenGame::MakeTarget(Vec2 screen) {
  if (TTF_WasInit() == 0 && TTF_Init() != 0) {
    log_.Error(std::string("offscreen: no fonts: ") + TTF_GetError());
    return false;
  }
  UseLargePagesForSdl();  // as the program's screenshots and window do
  surface_ = SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(screen.x), static_cast<int>(screen.y), 32,
                                            SDL_PIXELFORMAT_RGBA32);
  if (surface_) sdl_ = SDL_CreateSoftwareRenderer(surface_);
  if (!sdl_) log_.Error(std::string("offscreen: ") + SDL_GetError());
  return sdl_ != nullptr;
}

OffscreenGame::~OffscreenGame() {
  // The game goes first because it was given a pointer to gate_; renderer_ goes before the sdl_ it
  // draws with, and the surface outlasts both.
  game_.reset();
  gate_.to = nullptr;
  renderer_.reset();
  if (sdl_) SDL_DestroyRenderer(sdl_);
  if (surface_) SDL_FreeSurface(surface_);
}

}  // namespace zelvuna::bench
