#pragma once
// Small value types shared by the engine and the game: positions, colours, rectangles.

#include <cmath>
#include <cstdint>

namespace zelvuna {

struct Vec2 {
  float x = 0;
  float y = 0;
  friend bool operator==(const Vec2&, const Vec2&) = default;
  Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  Vec2 operator*(float s) const { return {x * s, y * s}; }
  float Length() const { return std::sqrt(x * x + y * y); }
};

struct Vec3 {
  float x = 0;
  float y = 0;
  float z = 0;
  friend bool operator==(const Vec3&, const Vec3&) = default;
  Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  float Length() const { return std::sqrt(x * x + y * y + z * z); }
  Vec2 XY() const { return {x, y}; }
};

// Moves from `from` straight towards `to` by at most `maxStep`, landing on `to` when it is nearer.
inline Vec3 MoveTowards(Vec3 from, Vec3 to, float maxStep) {
  Vec3 d = to - from;
  float dist = d.Length();
  if (dist <= maxStep || dist == 0.0f) return to;
  return from + d * (maxStep / dist);
}

// Triangle wave: rises from 0 to m as v goes from 0 to m, falls back to 0 at 2m, repeating.
inline float TriangleWave(float v, float m) {
  float period = 2.0f * m;
  float r = std::fmod(v, period);
  if (r < 0) r += period;
  return m - std::fabs(r - m);
}

struct Color {
  float r = 1;
  float g = 1;
  float b = 1;
  float a = 1;
  friend bool operator==(const Color&, const Color&) = default;
};

}  // namespace zelvuna
