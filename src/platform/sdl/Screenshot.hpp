#pragma once
// Draws a scene into a PNG file without a display (SDL's software renderer on a surface).

#include <string>

#include "platform/engine/Math.hpp"

namespace zelvuna {

class LazyFiles;
class Scene;
class Log;

// False (and the log says why) when the picture could not be made or written. Pictures not on the
// disk yet come from `lazy` when given (a scripted session in the browser: they arrive at once).
bool SaveScreenshot(const Scene& scene, Vec2 screenPixels, const std::string& assetDir, const std::string& outPath,
                    Log& log, LazyFiles* lazy = nullptr);

// A font with full Turkish coverage: the game's own in assets/fonts, else DejaVu Sans from the system.
std::string FindFont(const std::string& assetDir);

}  // namespace zelvuna
