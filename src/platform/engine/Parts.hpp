#pragma once
// The optional parts a scene node can carry. Plain data: the renderer, the input dispatcher and the
// audio back-end read them; the game writes them.

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Math.hpp"

namespace zelvuna {

enum class TextAlign { Center, Left, Right };

struct TextPart {
  std::string text;
  float fontSize = 48;
  Color color{0.1f, 0.1f, 0.15f, 1};
  TextAlign align = TextAlign::Center;
  bool bold = false;
};

struct ImagePart {
  Color color{1, 1, 1, 1};
  std::string picture;  // picture name; empty draws a plain rectangle in `color`
  float fill = 1.0f;    // fraction drawn, for gauges (left to right)
  float cornerRadius = 0;
  bool blocksPointer = false;  // catches pointer events so that what lies behind gets none
};

// A rectangular button: a press and release over it is a click.
struct ButtonPart {
  std::string action;  // name the composition root binds to a handler
  int arg = 0;
  bool interactable = true;
  std::function<void()> onClick;
};

// A circular pointer hit area with pressed, entered and released events (the letter buttons).
struct HitAreaPart {
  float radius = 50;
  std::function<void()> onPressed;
  std::function<void()> onEntered;
  std::function<void()> onReleased;
};

struct InputFieldPart {
  std::string text;
};

struct ParticlePart {
  bool playing = false;
  int particleCount = 0;
  Color startColor{1, 1, 1, 1};
  float duration = 1.0f;
  void Play() { playing = true; }
  void Stop() {
    playing = false;
    particleCount = 0;
  }
};

struct PolylinePart {
  std::vector<Vec3> points;
  float width = 10;
  Color color{1, 1, 1, 1};
};

struct TrailPart {
  bool emitting = true;
  float time = 0.3f;
  Color color{1, 1, 1, 1};
};

struct AudioSourcePart {
  std::string clip;  // sound name; the audio back-end finds its file
  bool loop = false;
  float volume = 1.0f;
};

}  // namespace zelvuna
