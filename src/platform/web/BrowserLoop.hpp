#pragma once
// The page's frame loop: a function run on every animation frame (requestAnimationFrame), and the size
// the page gives the game's canvas.

#include <functional>

#include "platform/engine/Math.hpp"

namespace zelvuna {

// Runs `frame` on each animation frame until it returns false. Returns at once; the loop goes on
// after the caller has returned (whatever `frame` uses must outlive the call).
void RunOnAnimationFrames(std::function<bool()> frame);

// The canvas element's size in CSS pixels (the window's units); {0, 0} when the page has none.
Vec2 CanvasCssSize();

}  // namespace zelvuna
