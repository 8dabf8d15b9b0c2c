#pragma once
// The optional parts a scene node can carry. Plain data: the renderer, the input dispatcher and the
// audio back-end read them; the game writes them.

#include <cstdint>
#include <functional>
#include <optional>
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
  // Above 0: a text too tall for its node's box shrinks, down to this size, and is then cut with an
  // ellipsis (TextFit.hpp). 0 lets it run over.
  float fitMinSize = 0;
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
  std::string action;   // name the composition root binds to a handler
  int arg = 0;          // the handler's argument, when it is a number (or a true/false as 1/0)
  std::string argText;  // the handler's argument, when the layout gives it as a text
  bool interactable = true;
  bool back = false;  // Escape (the back gesture) presses it while its screen is on top
  std::function<void()> onClick;
};

// A node laid out again on shorter canvases (layout key "short"; docs/scene.md): on a canvas lower
// than a step's `below` the node takes that step's position and scale, else its layout's own. The
// steps are kept lowest first, and the lowest one that applies is taken.
struct ShortStep {
  float below = 0;
  std::optional<Vec2> pos;
  std::optional<Vec3> scale;
};
struct ShortLayoutPart {
  Vec3 pos;    // the layout's own
  Vec3 scale;  // the layout's own
  std::vector<ShortStep> steps;
};

// A circular pointer hit area with pressed, entered and released events (the letter buttons).
struct HitAreaPart {
  float radius = 50;
  std::function<void()> onPressed;
  std::function<void()> onEntered;
  std::function<void()> onReleased;
};

// A text field the player types into. A press on it (it is a pointer target) gives it the keyboard
// focus; while focused, typed and pasted text goes to it instead of Input::onKey, Backspace removes a
// character, and Return or Escape ends the focus (Return also fires `onSubmit`). `text` is the value
// and the only truth: the engine mirrors it into the node's text part each frame, with a caret while
// focused, or shows `placeholder` in a dimmer colour while the field is empty and not focused.
struct InputFieldPart {
  std::string text;
  std::string placeholder;
  int maxLength = 64;  // in UTF-8 characters; typing and pasting stop there
  std::function<void()> onSubmit;

  // Kept by the engine: the colour the text part had before the placeholder first dimmed it.
  bool colorKnown = false;
  Color color;
};

// One live particle of an emitter, in canvas space: it keeps the world position it was emitted at
// and flies on its own, whatever the emitter does afterwards.
struct Particle {
  Vec2 position;
  Vec2 velocity;  // canvas units per second
  Color color;
  float age = 0;
  float lifetime = 1;
};

// A particle emitter. Play() emits a burst of `count` particles at the emitter's position in the
// next frame and, when `rate` is above 0, a stream of `rate` particles a second for `duration`
// seconds (for ever when `loop`). `playing` stays true until the last particle has died. The engine
// steps the live particles once a frame on game time (Particles.hpp).
struct ParticlePart {
  int count = 12;            // particles per Play()
  float lifetimeMin = 0.4f;  // seconds; each particle draws its own from the range
  float lifetimeMax = 0.8f;
  float speedMin = 200;  // canvas units per second
  float speedMax = 500;
  float direction = 90;  // degrees, 0 along +x, 90 straight up
  float spread = 360;    // width of the cone around `direction`, degrees
  float gravity = 0;     // canvas units per second², pulling down
  float radius = 0;      // particles start this far from the centre at most
  float startSize = 30;  // diameter in canvas units, at birth and at death
  float endSize = 0;
  std::string picture;           // empty: a soft round dot
  Color startColor{1, 1, 1, 1};  // tints the particles emitted from now on
  bool fade = true;              // alpha falls to 0 over each particle's life
  float duration = 1.0f;         // seconds of stream emission after Play()
  float rate = 0;                // stream particles per second; 0 emits bursts only
  bool loop = false;             // the stream runs until Stop()

  bool playing = false;
  int particleCount = 0;  // live particles
  std::vector<Particle> live;

  // Emission state, kept by the engine.
  bool burstDue = false;
  float emitClock = 0;  // seconds since Play()
  float emitCarry = 0;  // fraction of a stream particle owed
  uint32_t rng = 0;     // 0 until the engine seeds it
  bool hasLastPosition = false;
  Vec2 lastPosition;  // emitter position in the previous step, for smooth streams

  void Play() {
    playing = true;
    burstDue = true;
    emitClock = 0;
    emitCarry = 0;
  }
  void Stop() {
    playing = false;
    burstDue = false;
    particleCount = 0;
    live.clear();
  }
};

// A line through points in canvas coordinates (origin at the canvas centre, y up), whatever node
// carries it; drawn `width` wide with round joins and round ends. The node's active flag hides it.
struct PolylinePart {
  std::vector<Vec3> points;
  float width = 10;
  Color color{1, 1, 1, 1};
};

struct TrailPoint {
  Vec2 position;  // canvas
  double time;    // game time it was recorded at
};

// The path a node leaves behind: while `emitting`, the engine records the node's world position each
// frame; points older than `time` seconds drop. Drawn as a ribbon that narrows and fades towards its
// oldest end.
struct TrailPart {
  bool emitting = true;
  float time = 0.3f;
  float width = 20;  // canvas units at the newest end
  Color color{1, 1, 1, 1};
  std::vector<TrailPoint> points;  // oldest first
};

struct AudioSourcePart {
  std::string clip;  // sound name; the audio back-end finds its file
  bool loop = false;
  float volume = 1.0f;
};

}  // namespace zelvuna
