#include "platform/web/BrowserLoop.hpp"

#include <emscripten.h>

#include <memory>
#include <utility>

namespace zelvuna {

// The canvas's box as a ResizeObserver last reported it: reading the element's box afresh in every
// frame would make the page lay itself out in every frame, for a size that seldom changes. The first
// call reads it once; a browser without ResizeObserver reads it each time.
EM_JS(int, zelvuna_canvas_css_size, (double* width, double* height), {
  var canvas = document.getElementById('canvas');
  if (!canvas) return 0;
  var seen = Module.zelvunaCanvasBox;
  if (!seen || seen.canvas !== canvas) {
    var measure = function() {
      var r = canvas.getBoundingClientRect();
      seen.width = r.width;
      seen.height = r.height;
    };
    seen = Module.zelvunaCanvasBox = {canvas: canvas, width: 0, height: 0, live: typeof ResizeObserver !== 'function'};
    measure();
    if (!seen.live) new ResizeObserver(measure).observe(canvas);
    seen.measure = measure;
  } else if (seen.live) {
    seen.measure();
  }
  HEAPF64[width >> 3] = seen.width;
  HEAPF64[height >> 3] = seen.height;
  return 1;
});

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
  if (!zelvuna_canvas_css_size(&w, &h)) return {0, 0};
  return {static_cast<float>(w), static_cast<float>(h)};
}

}  // namespace zelvuna
