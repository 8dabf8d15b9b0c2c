/*
 * Renders one scene off screen and writes it as a PNG. SaveScreenshot makes sure SDL_ttf is
 * running, creates a surface of the requested size, lets a short-lived SdlRenderer draw on it
 * through SDL's software renderer, and saves the surface. FindFont supplies the font path. Each
 * failure is logged and gives false.
 */
#include "platform/sdl/Screenshot.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include "platform/engine/Log.hpp"
#include "platform/sdl/LargePages.hpp"
#include "platform/sdl/SdlRenderer.hpp"

namespace zelvuna {

std::string FindFont(const std::string& assetDir) {
  const std::string candidates[] = {assetDir + "/fonts/DejaVuSans.ttf",
                                    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"};
  // Opening is only a test of presence; with neither file there, the system path is still
  // returned.
  for (const std::string& path : candidates)
    if (SDL_RWops* f = SDL_RWFromFile(path.c_str(), "rb")) {
      SDL_RWclose(f);
      return path;
    }
  return candidates[1];
}

bool SaveScreenshot(const Scene& scene, Vec2 screen, const std::string& assetDir, const std::string& outPath, Log& log,
                    LazyFiles* lazy) {
  if (TTF_WasInit() == 0 && TTF_Init() != 0) {
    log.Error(std::string("screenshot: no fonts: ") + TTF_GetError());
    return false;
  }
  UseLargePagesForSdl();
  // ARGB: the format the renderer's pictures are decoded to, which SDL copies fastest.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(screen.x), static_cast<int>(screen.y), 32,
                                                        SDL_PIXELFORMAT_ARGB8888);
  if (!surface) {
    log.Error(std::string("screenshot: ") + SDL_GetError());
    return false;
  }
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  bool ok = false;
  // The inner block ends the SdlRenderer first, because its destructor destroys textures that
  // belong to this renderer.
  if (renderer) {
    {
      SdlRenderer draw(renderer, assetDir, FindFont(assetDir), log);
      draw.SetPresent(false);
      draw.SetLazyFiles(lazy);
      draw.Render(scene);
    }
    // SDL queues its drawing, so this brings the surface up to date before it is saved.
    SDL_RenderPresent(renderer);
    ok = IMG_SavePNG(surface, outPath.c_str()) == 0;
    if (!ok) log.Error(std::string("screenshot: ") + IMG_GetError());
    SDL_DestroyRenderer(renderer);
  } else {
    log.Error(std::string("screenshot: ") + SDL_GetError());
  }
  SDL_FreeSurface(surface);
  return ok;
}

}  // namespace zelvuna
