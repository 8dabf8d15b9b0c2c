#include "platform/web/BrowserLoop.hpp"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <memory>
#include <utility>

namespace zelvuna {

namespace {

void OneFrame(void* arg) {
  auto* frame = static_cast<std::function<bool()>*>(arg);
  if ((*frame)()) return;
  emscripten_cancel_main_loop();
  delete frame;
}

}  // namespace

void RunOnAnimationFrames(std::function<bool()> frame) {
  // fps 0: the browser's animation frames; no simulated infinite loop, so the caller returns.
  emscripten_set_main_loop_arg(OneFrame, new std::function<bool()>(std::move(frame)), 0, 0);
}

Vec2 CanvasCssSize() {
  double w = 0, h = 0;
  if (emscripten_get_element_css_size("#canvas", &w, &h) != EMSCRIPTEN_RESULT_SUCCESS) return {0, 0};
  return {static_cast<float>(w), static_cast<float>(h)};
}

}  // namespace zelvuna
