#pragma once
// Triangles in pixels for SDL_RenderGeometry: discs, rounded and turned rectangles, thick lines with
// round joins and ends, and ribbons that narrow and fade. The renderer fills one, draws it and clears
// it again, so the buffers are allocated once.

#include <SDL.h>

#include <vector>

namespace zelvuna {

class ShapeMesh {
 public:
  void Clear() {
    vertices_.clear();
    indices_.clear();
  }
  bool Empty() const { return indices_.empty(); }
  const std::vector<SDL_Vertex>& Vertices() const { return vertices_; }
  const std::vector<int>& Indices() const { return indices_; }

  void Disc(SDL_FPoint centre, float radius, SDL_Color color);
  // A rectangle given by its top-left corner offset (x, y) from `pivot` and its size, corners rounded
  // by `radius`, turned about the pivot by `degrees` clockwise on the screen.
  void Rect(SDL_FPoint pivot, float x, float y, float w, float h, float radius, float degrees, SDL_Color color);
  // Only the four rounded corners of an upright rectangle (the renderer fills the rest as rectangles).
  void Corners(const SDL_FRect& r, float radius, SDL_Color color);
  void Polyline(const std::vector<SDL_FPoint>& points, float width, SDL_Color color);

  struct RibbonPoint {
    SDL_FPoint position;
    float width;
    Uint8 alpha;
  };
  // A strip through the points (oldest first), each as wide and as opaque as it says.
  void Ribbon(const std::vector<RibbonPoint>& points, SDL_Color color);

 private:
  int Add(float x, float y, SDL_Color c);
  void Triangle(int a, int b, int c);
  void Fan(SDL_FPoint centre, float radius, float fromRadians, float toRadians, SDL_Color color);

  std::vector<SDL_Vertex> vertices_;
  std::vector<int> indices_;
};

// Segments for a circle of this radius in pixels: a few pixels each, so big circles stay round.
int CircleSegments(float radius);

}  // namespace zelvuna
