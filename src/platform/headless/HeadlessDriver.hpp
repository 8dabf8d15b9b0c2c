#pragma once
// Plays a game without a window: a virtual clock advances whole frames, and the pointer presses,
// drags and releases on nodes found by their path. Tests and the scripted runner use it to read
// the scene, the log and the sounds that were played.

#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Engine.hpp"
#include "platform/headless/NullRenderer.hpp"
#include "platform/headless/RecordingAudio.hpp"

namespace zelvuna {

class HeadlessDriver {
 public:
  HeadlessDriver(Engine& engine, RecordingAudio& audio, NullRenderer& renderer)
      : engine_(engine), audio_(audio), renderer_(renderer) {}

  // The length of one frame: the frame-rate cap's, or 1/60 s when there is none.
  double FrameSeconds() const;
  void Frames(int n);
  // Advances whole frames until at least `seconds` of real time have passed.
  void Seconds(double seconds);

  // Pointer actions on the centre of a node. False (and nothing happens) when the node is missing
  // or inactive. Events are handled in the next frame's pointer step, so each action runs one frame.
  bool Press(std::string_view path);
  bool DragTo(std::string_view path);
  void Release();
  bool Click(std::string_view path);
  // The same on a node found otherwise (by name, by its button's handler).
  bool Press(const Node& node);
  bool DragTo(const Node& node);
  bool Click(const Node& node);
  // Presses on the first node and drags into each of the others in turn, waiting `framesBetween`
  // frames after each; the pointer stays held. False (and nothing happens) when one is not shown.
  bool DragThrough(const std::vector<const Node*>& nodes, int framesBetween = 0);
  void PressAt(Vec2 canvas);
  void DragToPoint(Vec2 canvas);
  // The pointer leaves the window (or the window loses focus), in the next frame.
  void Leave();
  // A key or typed text, handed to the game in the next frame.
  void Key(KeyEvent key);
  // The screen takes another size in pixels (a resized window or a turned phone); the game lays
  // itself out for it in the next frame, which runs.
  void Resize(Vec2 screen);

  Node* Find(std::string_view path) const { return engine_.GetScene().Find(path); }
  bool IsActive(std::string_view path) const;
  // The value of a node's input field, else the text of its text part; empty when it has neither.
  std::string Text(std::string_view path) const;
  // The scene as indented text, one node a line (name, active flag, position, text).
  std::string DumpScene() const;

  Engine& GetEngine() { return engine_; }
  const Log& GetLog() const { return engine_.GetLog(); }
  RecordingAudio& Sounds() { return audio_; }
  uint64_t FramesRendered() const { return renderer_.FramesRendered(); }

 private:
  static bool CentreOf(const Node* node, Vec2& out);

  Engine& engine_;
  RecordingAudio& audio_;
  NullRenderer& renderer_;
};

}  // namespace zelvuna
