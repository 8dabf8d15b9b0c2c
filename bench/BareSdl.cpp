// The floor under the game's start: a program that only starts SDL without a display and draws one
// frame of the game's size with the software renderer, then exits. Linked with SDL alone.

#include <SDL.h>

int main() {
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 1080, 2220, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_Renderer* renderer = target ? SDL_CreateSoftwareRenderer(target) : nullptr;
  if (!renderer) return 1;
  SDL_SetRenderDrawColor(renderer, 40, 90, 160, 255);
  SDL_RenderClear(renderer);
  SDL_SetRenderDrawColor(renderer, 250, 240, 220, 255);
  const SDL_Rect panel{90, 400, 900, 1400};
  SDL_RenderFillRect(renderer, &panel);
  SDL_RenderPresent(renderer);
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(target);
  SDL_Quit();
  return 0;
}
