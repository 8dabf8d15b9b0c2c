#pragma once
// Moves what the scene's particle emitters and trails have made: once a frame, after the routines and
// before drawing, on game time. Emitters of hidden nodes lose their particles (a looping one starts
// again when the node is shown) and hidden trails forget their path, so nothing reappears where a
// node was before it was hidden and moved.
//
// Everything here is deterministic: each emitter draws from its own small generator, seeded from a
// fixed value and the node's path, so a headless run repeats exactly.

#include "platform/engine/Node.hpp"
#include "platform/engine/Scene.hpp"

namespace zelvuna {

// Most particles one emitter keeps alive, and most points one trail keeps.
inline constexpr size_t kMaxParticlesPerEmitter = 2000;
inline constexpr size_t kMaxTrailPoints = 1024;
// A trail records a new point once the node has moved this far (canvas units) from the last one;
// until then the newest point follows the node.
inline constexpr float kTrailMinStep = 4.0f;

// One frame of `dt` seconds of game time ending at game time `now`, for every emitter and trail of
// the scene (its list of them, Scene::NodesWithParts, not a walk of the tree).
void StepParticles(Scene& scene, float dt, double now);

}  // namespace zelvuna
