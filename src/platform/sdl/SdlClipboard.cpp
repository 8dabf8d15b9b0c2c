/*
 * Hands text to SDL's clipboard, giving false and a reason when the video subsystem is down or SDL
 * refuses.
 */
#include "platform/sdl/SdlClipboard.hpp"

#include <SDL.h>

namespace zelvuna {

bool SdlClipboard::SetText(const std::string& text, std::string& error) {
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
    error = "no window, so no clipboard";
    return false;
  }
  if (SDL_SetClipboardText(text.c_str()) != 0) {
    error = SDL_GetError();
    return false;
  }
  return true;
}

}  // namespace zelvuna
