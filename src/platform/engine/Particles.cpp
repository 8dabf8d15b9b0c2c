/*
 * Advances emitters and trails by one frame, working from the scene's list of nodes that carry
 * them. A visible emitter first ages its live particles, then adds its burst and its stream, and
 * last remembers its position as the start of the next frame's stream path. A hidden one is
 * emptied. Trails drop expired points and then extend or move their newest one.
 */
#include "platform/engine/Particles.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/engine/Scene.hpp"

namespace zelvuna {

namespace {

constexpr uint32_t kSeed = 0x5EED2A11u;

// FNV-1a of the node's path: emitters side by side get different streams.
uint32_t SeedFor(const Node& n) {
  uint32_t h = 2166136261u ^ kSeed;
  for (unsigned char c : n.Path()) h = (h ^ c) * 16777619u;
  // Zero must not come out: xorshift would stay at zero for ever, and StepEmitter() reads zero as
  // not yet seeded.
  return h != 0 ? h : kSeed;
}

// xorshift32: small, fast and the same on every platform.
float Uniform(uint32_t& s) {
  s ^= s << 13;
  s ^= s >> 17;
  s ^= s << 5;
  // The top 24 bits fit a float exactly, so the result lies in [0, 1) and never rounds up to 1.
  return static_cast<float>(s >> 8) * (1.0f / 16777216.0f);
}

float Lerp(float a, float b, float t) { return a + (b - a) * t; }

void Advance(Particle& q, float dt, float gravity) {
  // The velocity changes first and the new one moves the particle: from rest, gravity 100 over 0.1
  // s gives -10 and a move of -1.
  q.velocity.y -= gravity * dt;
  q.position = q.position + q.velocity * dt;
}

// A new particle at `at` that has already lived `age` seconds (stream particles born within the frame).
void Emit(ParticlePart& p, Vec2 at, float age) {
  if (p.live.size() >= kMaxParticlesPerEmitter) return;
  constexpr float kRadians = std::numbers::pi_v<float> / 180.0f;
  // The cone is centred on the direction: 90 with a spread of 60 gives 60 to 120 degrees. The
  // order of the draws in this function is part of the result; changing it changes every later
  // particle.
  float angle = (p.direction + (Uniform(p.rng) - 0.5f) * p.spread) * kRadians;
  float speed = Lerp(p.speedMin, p.speedMax, Uniform(p.rng));
  Particle q;
  q.position = at;
  if (p.radius > 0) {
    // The square root spreads the starts evenly over the disc; a plain draw would crowd them at
    // the centre. A draw of 0.25 lands at half the radius.
    float r = p.radius * std::sqrt(Uniform(p.rng));
    float a = Uniform(p.rng) * 2.0f * std::numbers::pi_v<float>;
    q.position = q.position + Vec2{std::cos(a), std::sin(a)} * r;
  }
  q.velocity = Vec2{std::cos(angle), std::sin(angle)} * speed;
  q.color = p.startColor;
  q.lifetime = Lerp(p.lifetimeMin, p.lifetimeMax, Uniform(p.rng));
  q.age = age;
  Advance(q, age, p.gravity);
  p.live.push_back(q);
}

bool Streaming(const ParticlePart& p) { return p.rate > 0 && (p.loop || p.emitClock < p.duration); }

void EmitStream(ParticlePart& p, Vec2 at, float dt) {
  // A stream that ends within the frame emits only for the time left: at clock 0.95 of a duration
  // of 1, a frame of 0.1 counts as 0.05.
  float span = p.loop ? dt : std::min(dt, p.duration - p.emitClock);
  float owed = p.rate * span + p.emitCarry;
  int n = static_cast<int>(owed);
  // At rate 40 and a frame of 1/16 s, 2.5 particles are owed: 2 are emitted and 0.5 is carried, so
  // the next frame emits 3.
  p.emitCarry = owed - static_cast<float>(n);
  Vec2 from = p.hasLastPosition ? p.lastPosition : at;
  // Spread over the frame along the emitter's path, so a moving stream leaves no gaps.
  for (int k = 0; k < n; ++k) {
    // For two particles f is 0.5 and 1: the first starts halfway along the path, already aged half
    // the span, and the last starts at the current position with age 0.
    float f = static_cast<float>(k + 1) / static_cast<float>(n);
    Emit(p, from + (at - from) * f, (1.0f - f) * span);
  }
}

void AgeParticles(ParticlePart& p, float dt) {
  for (Particle& q : p.live) {
    q.age += dt;
    Advance(q, dt, p.gravity);
  }
  std::erase_if(p.live, [](const Particle& q) { return q.age >= q.lifetime; });
}

void StepEmitter(Node& n, ParticlePart& p, float dt) {
  Vec2 at = n.WorldPosition().XY();
  if (p.rng == 0) p.rng = SeedFor(n);
  // Runs before emission because Emit() already advances a new particle by its age; the other
  // order would move it twice.
  AgeParticles(p, dt);
  if (p.playing) {
    if (p.burstDue) {
      for (int i = 0; i < p.count; ++i) Emit(p, at, 0);
      p.burstDue = false;
    }
    if (Streaming(p)) EmitStream(p, at, dt);
    p.emitClock += dt;
    // The clock has already moved on, so a finished stream ends here, but only once its last
    // particle has died.
    if (p.live.empty() && !Streaming(p)) p.playing = false;
  }
  p.lastPosition = at;
  p.hasLastPosition = true;
  p.particleCount = static_cast<int>(p.live.size());
}

void HideEmitter(ParticlePart& p) {
  p.live.clear();
  p.particleCount = 0;
  p.burstDue = false;
  p.hasLastPosition = false;
  if (!p.loop) p.playing = false;
}

void StepTrail(Node& n, TrailPart& t, double now) {
  auto expired = [&](const TrailPoint& q) { return t.time <= 0 || now - q.time > static_cast<double>(t.time); };
  // Points are stored oldest first, so everything before the first unexpired one can go. A trail
  // time of zero or less expires them all.
  auto firstLive = std::find_if_not(t.points.begin(), t.points.end(), expired);
  t.points.erase(t.points.begin(), firstLive);
  if (!t.emitting || t.time <= 0) return;
  TrailPoint head{n.WorldPosition().XY(), now};
  if (!t.points.empty()) {
    // The newest point follows the node, so distance is measured from the one before it. With
    // points at x 0 and 3, a node at 3.5 moves the second point, while a node at 5 adds a third.
    const TrailPoint& anchor = t.points.size() >= 2 ? t.points[t.points.size() - 2] : t.points.back();
    if ((head.position - anchor.position).Length() < kTrailMinStep) {
      t.points.back() = head;
      return;
    }
  }
  t.points.push_back(head);
  if (t.points.size() > kMaxTrailPoints)
    t.points.erase(t.points.begin(), t.points.begin() + static_cast<long>(t.points.size() - kMaxTrailPoints));
}

// A hidden emitter that has been emptied has nothing to lose until it is played again.
bool Emptied(const ParticlePart& p) {
  return !p.playing && !p.burstDue && !p.hasLastPosition && p.live.empty() && p.particleCount == 0;
}

}  // namespace

void StepParticles(Scene& scene, float dt, double now) {
  const Scene::PartNodes& parts = scene.NodesWithParts();
  for (Node* n : parts.emitters) {
    // The list names nodes, not parts, so a node that no longer has the part is passed over.
    if (!n->particles) continue;
    ParticlePart& p = *n->particles;
    if (n->ActiveInHierarchy())
      StepEmitter(*n, p, dt);
    else if (!Emptied(p))
      HideEmitter(p);
  }
  for (Node* n : parts.trails) {
    if (!n->trail) continue;
    if (n->ActiveInHierarchy())
      StepTrail(*n, *n->trail, now);
    else
      n->trail->points.clear();
  }
}

}  // namespace zelvuna
