#pragma once
// Draws nothing; counts the frames it was asked to draw.

#include <cstdint>

#include "platform/engine/Renderer.hpp"

namespace zelvuna {

class NullRenderer : public Renderer {
 public:
  void Render(const Scene&) override { ++frames_; }
  uint64_t FramesRendered() const { return frames_; }

 private:
  uint64_t frames_ = 0;
};

}  // namespace zelvuna
