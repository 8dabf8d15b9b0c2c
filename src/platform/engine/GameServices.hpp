#pragma once
// The platform's game services: the leaderboards a game reports its scores to, the player's sign-in
// to them and the screen that shows a board. Callbacks arrive on the main thread, between frames,
// like every other outside answer.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zelvuna {

enum class SignInStatus { Success, Canceled, Failed };

// One row of a board as the services rank it.
struct LeaderboardRow {
  int64_t rank = 0;  // 1 for the best
  std::string name;
  int64_t score = 0;
  bool own = false;  // the signed-in player's row
};

// What a screen shows of a board: its top, and the rows around the player's own place.
struct LeaderboardPage {
  bool ok = false;  // false when the board could not be read
  std::vector<LeaderboardRow> top;
  std::vector<LeaderboardRow> around;
  std::optional<LeaderboardRow> player;  // none when the player has no score on the board
};

class GameServices {
 public:
  using SignInCallback = std::function<void(SignInStatus)>;
  using ReportCallback = std::function<void(bool)>;
  using PageCallback = std::function<void(const LeaderboardPage&)>;

  virtual ~GameServices() = default;
  // These services become the leaderboard provider of this process (and may sign in silently).
  virtual void Activate() = 0;
  virtual bool IsSignedIn() const = 0;
  // Reports `value` to the board `leaderboard`; `done` gets whether the services took it.
  virtual void ReportScore(int64_t value, const std::string& leaderboard, ReportCallback done) = 0;
  virtual void SignIn(SignInCallback done) = 0;
  // A sign-in through the services' own dialog, where they have one.
  virtual void ManualSignIn(SignInCallback done) = 0;
  // The services' leaderboard screen over the game, opened on `leaderboard`.
  virtual void ShowLeaderboard(const std::string& leaderboard) = 0;
  // Reads a board for a screen the game draws itself (where the platform has none of its own).
  virtual void ReadLeaderboard(const std::string& leaderboard, PageCallback done) = 0;
};

}  // namespace zelvuna
