#pragma once
// Game services for tests: every call is recorded in order, sign-ins wait until the test answers
// them, and a board read answers with the page the test sets.

#include <string>
#include <utility>
#include <vector>

#include "platform/engine/GameServices.hpp"

namespace zelvuna {

class RecordingGameServices : public GameServices {
 public:
  struct Report {
    int64_t value;
    std::string leaderboard;
    friend bool operator==(const Report&, const Report&) = default;
  };

  void Activate() override {
    ++activations;
    calls.push_back("activate");
  }
  bool IsSignedIn() const override { return signedIn; }
  void ReportScore(int64_t value, const std::string& leaderboard, ReportCallback done) override {
    reports.push_back({value, leaderboard});
    calls.push_back("report " + leaderboard + " " + std::to_string(value));
    if (done) done(true);
  }
  void SignIn(SignInCallback done) override {
    calls.push_back("signin");
    waiting.push_back(std::move(done));
  }
  void ManualSignIn(SignInCallback done) override {
    calls.push_back("manual signin");
    waiting.push_back(std::move(done));
  }
  void ShowLeaderboard(const std::string& leaderboard) override {
    shown.push_back(leaderboard);
    calls.push_back("show " + leaderboard);
  }
  void ReadLeaderboard(const std::string& leaderboard, PageCallback done) override {
    calls.push_back("read " + leaderboard);
    if (done) done(page);
  }

  // Answers the oldest sign-in still waiting; a success signs the player in.
  bool Answer(SignInStatus status) {
    if (waiting.empty()) return false;
    SignInCallback done = std::move(waiting.front());
    waiting.erase(waiting.begin());
    if (status == SignInStatus::Success) signedIn = true;
    if (done) done(status);
    return true;
  }

  bool signedIn = false;
  int activations = 0;
  std::vector<std::string> calls;
  std::vector<Report> reports;
  std::vector<std::string> shown;
  std::vector<SignInCallback> waiting;
  LeaderboardPage page;
};

}  // namespace zelvuna
