#pragma once
// Draws the scene. The desktop renderer uses SDL2; the headless one draws nothing and counts frames.

namespace zelvuna {

class Scene;

class Renderer {
 public:
  virtual ~Renderer() = default;
  virtual void Render(const Scene& scene) = 0;
};

}  // namespace zelvuna
