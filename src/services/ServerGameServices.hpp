#pragma once
// The game services on the desktop, over the game's own server. The player signs in with a device
// profile: the player identity as its name and a key of 256 random bits that this device keeps in its
// secret store; the server creates the profile at the first sign-in and afterwards asks for the same
// key. "Signed in" means holding the profile's token. The server's boards are shown on the game's own
// leaderboard screen, which `showScreen` opens.

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/engine/CredentialStore.hpp"
#include "platform/engine/Device.hpp"
#include "platform/engine/GameServices.hpp"
#include "platform/engine/Http.hpp"
#include "platform/engine/Log.hpp"

namespace zelvuna {

class ServerGameServices : public GameServices {
 public:
  // The secret store's name for the device key.
  static constexpr const char* kKeyName = "rekorKey";
  static constexpr size_t kKeyBytes = 32;
  // Rows a board read asks for: the top, and this many on each side of the player.
  static constexpr int kTopRows = 10;
  static constexpr int kAroundRows = 2;
  // Longest name a row keeps, in characters.
  static constexpr size_t kMaxNameCharacters = 24;

  // `serverUrl` as "http://HOST:PORT"; empty when there is no server (every sign-in fails then).
  ServerGameServices(Http& http, CredentialStore& credentials, const Device& device, Log& log, std::string serverUrl);
  ~ServerGameServices() override;
  ServerGameServices(const ServerGameServices&) = delete;
  ServerGameServices& operator=(const ServerGameServices&) = delete;

  // The player identity the profile is named after, asked at each sign-in.
  std::function<std::string()> playerId;
  // Opens the game's leaderboard screen on a board.
  std::function<void(const std::string&)> showScreen;

  void Activate() override;
  bool IsSignedIn() const override { return !token_.empty(); }
  void ReportScore(int64_t value, const std::string& leaderboard, ReportCallback done) override;
  void SignIn(SignInCallback done) override;
  // There is no dialog of its own: the same as SignIn.
  void ManualSignIn(SignInCallback done) override { SignIn(std::move(done)); }
  void ShowLeaderboard(const std::string& leaderboard) override;
  void ReadLeaderboard(const std::string& leaderboard, PageCallback done) override;

  // A player identity the server takes as a profile name: 1 to 32 of A-Z, a-z, 0-9 and '-'.
  static bool ProfileNameValid(const std::string& id);
  // A board's answer as a page; not ok when it is not the server's shape. Names are cut to
  // kMaxNameCharacters and the lists to the rows asked for.
  static LeaderboardPage ParsePage(const std::string& body);

 private:
  // Sends through the web client; what is still in flight when this goes is cancelled.
  void Send(const HttpRequest& request, Http::Callback done);
  bool Reachable() const;
  // The stored device key, or empty when none (or a damaged one) is stored.
  std::string StoredKey() const;
  // Sends the profile sign-in; `createKey` makes and stores a key first when none is stored.
  void StartSignIn(bool createKey);
  void SignInAnswered(const HttpResult& result);
  void FinishSignIn(SignInStatus status);
  HttpRequest Authorised(const std::string& path) const;
  // The server no longer takes the token: the player is signed out.
  void TokenRefused();
  void ReportSettled();

  Http& http_;
  CredentialStore& credentials_;
  const Device& device_;
  Log& log_;
  std::string serverUrl_;
  std::string token_;
  bool signingIn_ = false;
  std::vector<SignInCallback> waiting_;
  std::set<HttpRequestId> inFlight_;
  // Board reads asked for while scores were still on their way: they go once the scores have
  // landed, so that the board the player opens holds the scores just sent.
  int reportsInFlight_ = 0;
  std::vector<std::function<void()>> readsAfterReports_;
};

}  // namespace zelvuna
