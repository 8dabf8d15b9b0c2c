/*
 * Turns discs, rounded corners, turned rectangles, thick lines and ribbons into coloured
 * triangles. Each shape appends its points through Add and joins the returned indices with
 * Triangle, so shapes added one after another pile up in the same two lists and earlier indices
 * stay valid. Arcs are cut into straight steps, more of them for a larger radius. Angles are in
 * radians and, with y pointing down, grow clockwise from the right.
 */
#include "platform/sdl/ShapeMesh.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zelvuna {

namespace {
constexpr float kPi = std::numbers::pi_v<float>;
}  // namespace

// About one segment per 6 units of circumference: radius 12 gives 75.4 / 6, rounded up to 13. Tiny
// circles keep 8 and those above a radius of about 60 stop at 64.
int CircleSegments(float radius) { return std::clamp(static_cast<int>(std::ceil(2 * kPi * radius / 6.0f)), 8, 64); }

int ShapeMesh::Add(float x, float y, SDL_Color c) {
  vertices_.push_back(SDL_Vertex{SDL_FPoint{x, y}, c, SDL_FPoint{0, 0}});
  return static_cast<int>(vertices_.size()) - 1;
}

void ShapeMesh::Triangle(int a, int b, int c) {
  indices_.push_back(a);
  indices_.push_back(b);
  indices_.push_back(c);
}

void ShapeMesh::Fan(SDL_FPoint centre, float radius, float from, float to, SDL_Color color) {
  // The arc takes its share of the full circle's segments: a quarter at radius 12 gets 13 / 4,
  // rounded up to 4 steps.
  int steps =
      std::max(2, static_cast<int>(std::ceil(static_cast<float>(CircleSegments(radius)) * (to - from) / (2 * kPi))));
  int mid = Add(centre.x, centre.y, color);
  int prev = Add(centre.x + radius * std::cos(from), centre.y + radius * std::sin(from), color);
  for (int i = 1; i <= steps; ++i) {
    float a = from + (to - from) * static_cast<float>(i) / static_cast<float>(steps);
    int next = Add(centre.x + radius * std::cos(a), centre.y + radius * std::sin(a), color);
    Triangle(mid, prev, next);
    prev = next;
  }
}

void ShapeMesh::Disc(SDL_FPoint centre, float radius, SDL_Color color) {
  if (radius <= 0) return;
  Fan(centre, radius, 0, 2 * kPi, color);
}

// Fills just the four quarter discs, leaving the rest of the rectangle to the caller. Unlike in
// Rect, the radius is not limited here: above half the shorter side the quarters overlap.
void ShapeMesh::Corners(const SDL_FRect& r, float radius, SDL_Color color) {
  Fan({r.x + radius, r.y + radius}, radius, kPi, 1.5f * kPi, color);
  Fan({r.x + r.w - radius, r.y + radius}, radius, 1.5f * kPi, 2 * kPi, color);
  Fan({r.x + r.w - radius, r.y + r.h - radius}, radius, 0, 0.5f * kPi, color);
  Fan({r.x + radius, r.y + r.h - radius}, radius, 0.5f * kPi, kPi, color);
}

// x and y are the top-left corner relative to the pivot, before turning.
void ShapeMesh::Rect(SDL_FPoint pivot, float x, float y, float w, float h, float radius, float degrees,
                     SDL_Color color) {
  radius = std::clamp(radius, 0.0f, std::min(w, h) / 2);
  float a = degrees * kPi / 180.0f;
  float c = std::cos(a), s = std::sin(a);
  auto place = [&](float dx, float dy) { return Add(pivot.x + dx * c - dy * s, pivot.y + dx * s + dy * c, color); };
  // The outline, clockwise from the top-left corner; a corner with no radius is one point.
  const float cx[4] = {x + radius, x + w - radius, x + w - radius, x + radius};
  const float cy[4] = {y + radius, y + radius, y + h - radius, y + h - radius};
  const float start[4] = {kPi, 1.5f * kPi, 0, 0.5f * kPi};
  // At radius 12 each corner gets 13 / 4 = 3 steps, so 4 points.
  int steps = radius >= 1 ? std::max(2, CircleSegments(radius) / 4) : 0;
  int centre = place(x + w / 2, y + h / 2);
  int first = -1, prev = -1;
  for (int k = 0; k < 4; ++k) {
    for (int i = 0; i <= steps; ++i) {
      float t = start[k] + 0.5f * kPi * static_cast<float>(i) / static_cast<float>(std::max(1, steps));
      int v = place(cx[k] + radius * std::cos(t), cy[k] + radius * std::sin(t));
      if (prev >= 0) Triangle(centre, prev, v);
      if (first < 0) first = v;
      prev = v;
    }
  }
  // Closes the outline from the last corner back to the first point.
  Triangle(centre, prev, first);
}

void ShapeMesh::Polyline(const std::vector<SDL_FPoint>& points, float width, SDL_Color color) {
  float hw = width / 2;
  if (points.empty() || hw <= 0) return;
  for (size_t i = 0; i + 1 < points.size(); ++i) {
    SDL_FPoint p = points[i], q = points[i + 1];
    float dx = q.x - p.x, dy = q.y - p.y;
    float len = std::sqrt(dx * dx + dy * dy);
    // Too short to give a direction, and dividing by a zero length would spoil the points; the
    // discs still cover the spot.
    if (len < 1e-3f) continue;
    float nx = -dy / len * hw, ny = dx / len * hw;
    int a = Add(p.x + nx, p.y + ny, color), b = Add(q.x + nx, q.y + ny, color);
    int c = Add(q.x - nx, q.y - ny, color), d = Add(p.x - nx, p.y - ny, color);
    Triangle(a, b, c);
    Triangle(a, c, d);
  }
  // Round joins and round ends.
  for (SDL_FPoint p : points) Disc(p, hw, color);
}

void ShapeMesh::Ribbon(const std::vector<RibbonPoint>& points, SDL_Color color) {
  if (points.size() < 2) return;
  int prevLeft = -1, prevRight = -1;
  for (size_t i = 0; i < points.size(); ++i) {
    // The direction at a point is that of the line from its neighbour before to its neighbour after.
    SDL_FPoint a = points[i == 0 ? 0 : i - 1].position;
    SDL_FPoint b = points[i + 1 < points.size() ? i + 1 : i].position;
    float dx = b.x - a.x, dy = b.y - a.y;
    float len = std::sqrt(dx * dx + dy * dy);
    float hw = points[i].width / 2;
    // Where the neighbours coincide there is no direction, so the ribbon narrows to a point.
    float nx = len > 1e-3f ? -dy / len * hw : 0, ny = len > 1e-3f ? dx / len * hw : 0;
    // The alpha comes from the point, not from the colour passed in, so a ribbon can fade along
    // its length.
    SDL_Color c{color.r, color.g, color.b, points[i].alpha};
    SDL_FPoint p = points[i].position;
    int left = Add(p.x + nx, p.y + ny, c), right = Add(p.x - nx, p.y - ny, c);
    // Neighbouring pieces share this edge's two vertices, so bends leave no gap.
    if (prevLeft >= 0) {
      Triangle(prevLeft, left, right);
      Triangle(prevLeft, right, prevRight);
    }
    prevLeft = left;
    prevRight = right;
  }
}

}  // namespace zelvuna
