/*
 * Checks coroutine routines and fixed ticks by calling the engine's Frame directly with a fixed
 * step. A behaviour on a scene node owns each routine; StartRoutine runs it to its first wait, and
 * later frames resume it once the wait is over. Routines write words to the fixture's trace, which
 * shows both what ran and in which order. The scheduler's count tells whether a finished, failed
 * or orphaned routine was really let go.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/engine/Engine.hpp"
#include "platform/headless/NullRenderer.hpp"
#include "platform/headless/RecordingAudio.hpp"

namespace zelvuna {
namespace {

constexpr double kFrame = 1.0 / 40;

struct Fixture : ::testing::Test {
  Log log;
  NullRenderer renderer;
  RecordingAudio audio;
  Engine engine{log, renderer, audio};
  std::vector<std::string> trace;

  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Frame(kFrame);
  }
};

struct Owner : Behaviour {};

// The trace is taken by reference and used again after each wait, so it must outlive the routine;
// a local of a function that returns earlier would not do.
Routine Steps(std::vector<std::string>& trace, double wait, int steps) {
  for (int i = 0; i < steps; ++i) {
    trace.push_back("step" + std::to_string(i));
    co_await Wait(wait);
  }
  trace.push_back("done");
}

TEST_F(Fixture, RoutineRunsAtOnceToItsFirstWait) {
  auto& owner = engine.GetScene().Root().AddChild("o").AddBehaviour<Owner>();
  engine.Boot();
  owner.StartRoutine(Steps(trace, 1.0, 1));
  EXPECT_EQ(trace, (std::vector<std::string>{"step0"}));
}

// How many frames a wait lasts at 40 frames per second, with the time scale applied.
struct WaitCase {
  double seconds;
  float timeScale;
  int frames;
};

// Fixture is already a gtest Test, so only the parameter interface is added; TestWithParam would
// bring in a second Test base.
class WaitLength : public Fixture, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(WaitLength, EndsOnTheFirstFrameAtWhichItHasElapsed) {
  auto& owner = engine.GetScene().Root().AddChild("o").AddBehaviour<Owner>();
  engine.Boot();
  engine.SetTimeScale(GetParam().timeScale);
  owner.StartRoutine(Steps(trace, GetParam().seconds, 1));
  int frames = 0;
  // The cap turns a wait that never ends into a failed comparison instead of a hanging test.
  while (trace.back() != "done" && frames < 1000) {
    engine.Frame(kFrame);
    ++frames;
  }
  EXPECT_EQ(frames, GetParam().frames);
}

// A wait ends on the first frame whose summed scaled time reaches it. 0.026 s is just over one
// frame of 0.025 s and takes two; 0.1 s at half speed gains 0.0125 s a frame and takes eight. Even
// a wait of zero lasts until the next frame.
INSTANTIATE_TEST_SUITE_P(Waits, WaitLength,
                         ::testing::Values(WaitCase{0.005, 1, 1}, WaitCase{0.0, 1, 1}, WaitCase{0.025, 1, 1},
                                           WaitCase{0.026, 1, 2}, WaitCase{0.1, 1, 4}, WaitCase{1.0, 1, 40},
                                           WaitCase{0.1, 0.5f, 8}, WaitCase{0.005, 0.1f, 2}));

TEST_F(Fixture, TimeScaleZeroHoldsTimedWaitsButNotFrames) {
  auto& owner = engine.GetScene().Root().AddChild("o").AddBehaviour<Owner>();
  engine.Boot();
  engine.SetTimeScale(0);
  owner.StartRoutine(Steps(trace, 0.005, 1));
  Frames(10);
  EXPECT_EQ(trace.back(), "step0");
  engine.SetTimeScale(1);
  // One frame at normal speed adds 0.025 s, enough for the 0.005 s wait that ten frames at scale
  // zero did not shorten.
  Frames(1);
  EXPECT_EQ(trace.back(), "done");
}

Routine Inner(std::vector<std::string>& trace) {
  trace.push_back("inner-a");
  co_await Wait(0.005);
  trace.push_back("inner-b");
}

Routine Outer(std::vector<std::string>& trace) {
  trace.push_back("outer-a");
  co_await Inner(trace);
  trace.push_back("outer-b");
  co_await EndOfFrame();
  trace.push_back("outer-end-of-frame");
}

TEST_F(Fixture, NestedRoutineRunsToItsEndBeforeTheOuterContinues) {
  auto& owner = engine.GetScene().Root().AddChild("o").AddBehaviour<Owner>();
  engine.Boot();
  owner.StartRoutine(Outer(trace));
  EXPECT_EQ(trace, (std::vector<std::string>{"outer-a", "inner-a"}));
  // This one frame ends the inner wait, carries on in the outer routine and also reaches its
  // end-of-frame step, so nothing is left in the scheduler.
  Frames(1);
  EXPECT_EQ(trace, (std::vector<std::string>{"outer-a", "inner-a", "inner-b", "outer-b", "outer-end-of-frame"}));
  EXPECT_EQ(engine.GetScheduler().Count(), 0u);
}

struct Counter : Behaviour {
  // The count lives outside the behaviour, so the test can still read it after the node and its
  // behaviours are destroyed.
  int* ticks;
  explicit Counter(int* t) : ticks(t) {}
  Routine Loop() {
    for (;;) {
      ++*ticks;
      co_await NextFrame();
    }
  }
};

TEST_F(Fixture, RoutinesStopWithTheirOwnerAndWithItsNodeGoingInactive) {
  int ticks = 0;
  Node& a = engine.GetScene().Root().AddChild("a");
  Node& child = a.AddChild("child");
  auto& counter = child.AddBehaviour<Counter>(&ticks);
  engine.Boot();
  counter.StartRoutine(counter.Loop());
  Frames(3);
  // One tick came from StartRoutine itself and one from each of the three frames.
  EXPECT_EQ(ticks, 4);
  a.SetActive(false);  // the parent going inactive stops the child's routines
  Frames(3);
  EXPECT_EQ(ticks, 4);
  a.SetActive(true);
  counter.StartRoutine(counter.Loop());
  EXPECT_EQ(ticks, 5);
  engine.Destroy(a);  // its routines stop at once; the node goes at the end of the frame
  EXPECT_NE(engine.GetScene().Find("a"), nullptr);
  Frames(3);
  EXPECT_EQ(ticks, 5);
  EXPECT_EQ(engine.GetScene().Find("a"), nullptr);
  EXPECT_EQ(engine.GetScheduler().Count(), 0u);
}

struct SelfDestroyer : Behaviour {
  std::vector<std::string>* trace;
  explicit SelfDestroyer(std::vector<std::string>* t) : trace(t) {}
  Routine Run() {
    trace->push_back("before");
    // The call is made from inside the running routine, so control comes back here and goes on to
    // the co_await; the routine can only be dropped once it is suspended there.
    engine().Destroy(node());
    co_await Wait(0.005);
    trace->push_back("after");  // must never run: the owner is gone
  }
};

TEST_F(Fixture, ARoutineThatDestroysItsOwnerIsNeverResumed) {
  auto& b = engine.GetScene().Root().AddChild("x").AddBehaviour<SelfDestroyer>(&trace);
  engine.Boot();
  b.StartRoutine(b.Run());
  Frames(5);
  EXPECT_EQ(trace, (std::vector<std::string>{"before"}));
}

Routine Throws(std::vector<std::string>& trace) {
  trace.push_back("a");
  // The wait moves the throw into a later frame, so it is the engine's frame that has to catch it,
  // not the caller of StartRoutine.
  co_await Wait(0.005);
  throw std::runtime_error("boom");
}

TEST_F(Fixture, AFailingRoutineIsLoggedAndStopped) {
  auto& owner = engine.GetScene().Root().AddChild("o").AddBehaviour<Owner>();
  engine.Boot();
  owner.StartRoutine(Throws(trace));
  Frames(2);
  EXPECT_TRUE(log.Has("routine failed: boom"));
  EXPECT_EQ(engine.GetScheduler().Count(), 0u);
}

struct Ticker : Behaviour {
  int ticks = 0;
  void FixedUpdate() override { ++ticks; }
};

TEST_F(Fixture, FixedTicksFollowGameTime) {
  auto& t = engine.GetScene().Root().AddChild("t").AddBehaviour<Ticker>();
  engine.Boot();
  Frames(40);  // one second at 40 fps
  // 50 ticks in one second mean a fixed step of 0.02 s, so a frame of 0.025 s holds one tick or
  // two. At half speed the next 40 frames are worth half a second and add 25.
  EXPECT_EQ(t.ticks, 50);
  engine.SetTimeScale(0.5f);
  Frames(40);
  EXPECT_EQ(t.ticks, 75);
}

}  // namespace
}  // namespace zelvuna
