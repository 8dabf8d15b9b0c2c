#pragma once
// A scripted session: one step a line, run on a headless game (the steps are listed in README.md).
// A step that cannot be understood or names nothing ends the session with "line N: ..." on the
// error stream.

#include <cstdint>
#include <functional>
#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace zelvuna {

class HeadlessSession;
class Node;

// The largest waits a step or an option may ask for: a day of virtual time, and as many frames.
inline constexpr double kMaxWaitSeconds = 86400;
inline constexpr long long kMaxFrames = 86400LL * 60;

// The sides a screen may have, in pixels (`--screen`, `resize`).
inline constexpr int kLeastScreen = 16;
inline constexpr int kMostScreen = 8192;

// A number of seconds in [0, kMaxWaitSeconds]; nothing for anything else.
std::optional<double> ParseSeconds(std::string_view text);
// A decimal integer in [lo, hi]; nothing for anything else.
std::optional<long long> ParseWhole(std::string_view text, long long lo, long long hi);

class Script {
 public:
  static constexpr int kRanThrough = 0;
  static constexpr int kStepFailed = 1;  // a step could not be carried out (a file not written)
  static constexpr int kBadStep = 2;

  Script(HeadlessSession& session, std::ostream& out, std::ostream& err);

  // Runs the lines of `in` in order, then ends the session as closing the app does (so does a
  // `quit` step, a bad step and the game quitting itself).
  int Run(std::istream& in);

  // What `crash` does after the output is flushed: end the process at once, running nothing on the
  // way out. Tests put something else here.
  std::function<void()> crash;

 private:
  struct Line;
  enum class Next { Go, Stop, Fail };
  struct StepKind;
  static const StepKind* FindStep(std::string_view verb);

  Next RunLine(const Line& line);
  Next Fail(std::string message, int status = kBadStep);

  // The steps.
  Next Wait(const Line& line);
  Next Frames(const Line& line);
  Next Click(const Line& line);
  Next Press(const Line& line);
  Next Enter(const Line& line);
  Next Release(const Line& line);
  Next Leave(const Line& line);
  Next Key(const Line& line);
  Next Net(const Line& line);
  Next Resize(const Line& line);
  Next Input(const Line& line);
  Next Spell(const Line& line);
  Next Type(const Line& line);
  Next Dump(const Line& line);
  Next NodeStep(const Line& line);
  Next Screenshot(const Line& line);
  Next Quit(const Line& line);
  Next Crash(const Line& line);

  // The node a step names: a path, a bare name, or "@Handler[:ARG]". Nullptr (with the reason in
  // error_) when there is none, or more than one.
  Node* Resolve(const std::string& name, bool mustBeShown);
  Node* ResolveHandler(const std::string& name);
  // The wheel buttons that spell `word`, in order; empty (with the reason in error_) when the wheel
  // cannot spell it.
  std::vector<int> PlanWord(const std::string& word);

  HeadlessSession& session_;
  std::ostream& out_;
  std::ostream& err_;
  std::string error_;
  int status_ = kRanThrough;
};

}  // namespace zelvuna
