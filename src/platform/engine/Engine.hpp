#pragma once
// The engine: scene, clock, routines, input and the frame. A platform back-end (desktop window or
// headless driver) owns one and calls Frame() with the real time that passed.
//
// Each frame: the canvas follows the game area's shape (a new shape is told to the behaviours);
// behaviours that have not started yet start; the fixed ticks that are due run (every 0.02 s of
// game time); queued pointer events are handed out; routines whose waits are over resume;
// particles and trails step; the renderer draws; end-of-frame waits resume; destroyed nodes go.

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/engine/Audio.hpp"
#include "platform/engine/Input.hpp"
#include "platform/engine/Log.hpp"
#include "platform/engine/Renderer.hpp"
#include "platform/engine/Scene.hpp"
#include "platform/engine/Scheduler.hpp"

namespace zelvuna {

inline constexpr double kFixedTick = 0.02;
// A frame never advances game time by more than this, however long the real gap was.
inline constexpr double kMaxFrameStep = 1.0 / 3.0;

class Engine {
 public:
  Engine(Log& log, Renderer& renderer, Audio& audio);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  Log& GetLog() { return log_; }
  Scene& GetScene() { return *scene_; }
  Scheduler& GetScheduler() { return scheduler_; }
  Input& GetInput() { return input_; }
  Audio& GetAudio() { return audio_; }

  // Runs the behaviours' Awake/OnEnable/Start before the first frame.
  void Boot() {
    FitCanvas();
    scene_->Boot();
  }
  // One frame after `realSeconds` of real time.
  void Frame(double realSeconds);
  // Runs at the start of every frame, before the game's steps: outside services (the web client's
  // poll) deliver their answers there, on the main thread, between frames.
  void AddFrameHook(std::function<void()> hook) { frameHooks_.push_back(std::move(hook)); }

  // Clock (game time is real time scaled by the time scale).
  double Time() const { return time_; }
  double DeltaTime() const { return deltaTime_; }
  double FixedDeltaTime() const { return kFixedTick; }
  double RealTimeSinceStart() const { return realTime_; }
  uint64_t FrameCount() const { return frame_; }
  float TimeScale() const { return timeScale_; }
  void SetTimeScale(float s) { timeScale_ = s < 0 ? 0 : s; }
  int TargetFrameRate() const { return targetFrameRate_; }
  void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }
  bool KeepScreenOn() const { return keepScreenOn_; }
  void SetKeepScreenOn(bool on) { keepScreenOn_ = on; }
  // The colour of the margins around a game area that does not fill the screen (the theme's).
  Color MarginColor() const { return marginColor_; }
  void SetMarginColor(Color c) { marginColor_ = c; }

  // Destroys the node at the end of the frame (its routines never resume again).
  void Destroy(Node& node);

 private:
  void DestroyPending();
  // The root is the canvas, so stretched panels follow the game area's shape; true when its size changed.
  bool FitCanvas();

  Log& log_;
  Renderer& renderer_;
  Audio& audio_;
  Scheduler scheduler_;
  Input input_;
  std::unique_ptr<Scene> scene_;
  std::vector<Node*> doomed_;
  std::vector<std::function<void()>> frameHooks_;
  double time_ = 0;
  double realTime_ = 0;
  double deltaTime_ = 0;
  double fixedAccumulator_ = 0;
  uint64_t frame_ = 0;
  float timeScale_ = 1;
  int targetFrameRate_ = -1;
  bool keepScreenOn_ = false;
  Color marginColor_{20 / 255.0f, 30 / 255.0f, 40 / 255.0f, 1};
};

}  // namespace zelvuna
