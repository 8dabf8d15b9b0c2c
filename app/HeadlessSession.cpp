/*
 * Runs a game on a real data folder without a window and gathers what it does for the caller to
 * collect. The constructor builds secrets, web client and platform first, then the game, then the
 * driver. Two logs, the secrets' and the game's, feed one list of lines, which TakeLog empties.
 * The other Take methods likewise return what was recorded since the last call and clear it.
 */
#include "HeadlessSession.hpp"

#include <utility>

#include "PlatformRun.hpp"

namespace zelvuna {

HeadlessSession::HeadlessSession(const HeadlessSessionOptions& options)
    : options_(options),
      device_(options.start),
      credentials_(SessionSecrets(options, secretsLog_)),
      http_(SessionHttp(options)),
      platform_{files_,    files_, options.assetRoot, options.dataDir, device_,          *credentials_, *http_,
                renderer_, audio_, options.screen,    options.seed,    options.settings, nullptr} {
  device_.language = options.language;
  device_.online = options.online;
  platform_.clipboard = &clipboard_;
  platform_.notifications = &reminders_;
  game_ = std::make_unique<Game>(platform_);
  driver_ = std::make_unique<HeadlessDriver>(game_->GetEngine(), audio_, renderer_);
  Engine& engine = game_->GetEngine();
  // The engine is captured by reference and belongs to the game, so the device must not ask for
  // the time after the game is gone.
  device_.elapsed = [&engine] { return engine.RealTimeSinceStart(); };
  // What was logged while the game was being made comes first.
  for (const LogLine& line : secretsLog_.Lines()) log_.push_back(line.text);
  secretsLog_.SetEchoFromNow([this](const LogLine& line) { log_.push_back(line.text); });
  for (const LogLine& line : game_->GetLog().Lines()) log_.push_back(line.text);
  // Earlier lines were copied just above and the echo covers only later ones, so none is kept
  // twice.
  game_->GetLog().SetEchoFromNow([this](const LogLine& line) { log_.push_back(line.text); });
  pictures_ = SessionPictures(options, files_, game_->GetLog());
}

bool HeadlessSession::Screenshot(const std::string& path) {
  // The whole screen, margins and all, as it is now (a resize may have changed it).
  const Vec2 screen = game_->GetEngine().GetInput().ScreenSize();
  return DrawScreenshot(game_->GetEngine().GetScene(), screen, options_.assetRoot + "/assets", path, game_->GetLog(),
                        pictures_.get());
}

HeadlessSession::~HeadlessSession() {
  // The picture source was handed the game's log, and the driver its engine, so both go before the
  // game.
  pictures_.reset();
  driver_.reset();
  game_.reset();
}

void HeadlessSession::EchoLog(std::ostream& out) {
  for (const std::string& line : TakeLog()) out << "  " << line << "\n";
  // This takes the place of the echo that filled the list, so the game's later lines go straight
  // to the stream and TakeLog no longer returns them.
  game_->GetLog().SetEchoFromNow(
      [&out](const LogLine& l) { out << (l.level == LogLevel::Error ? "! " : "  ") << l.text << "\n"; });
}

std::vector<std::string> HeadlessSession::TakeLog() { return std::exchange(log_, {}); }

std::vector<std::string> HeadlessSession::TakeSounds() {
  std::vector<std::string> played = audio_.Played();
  audio_.Clear();
  return played;
}

std::vector<std::string> HeadlessSession::TakeOpened() { return std::exchange(device_.openedUrls, {}); }

std::vector<std::string> HeadlessSession::TakeCopied() { return std::exchange(clipboard_.texts, {}); }

std::vector<RecordingNotifications::Call> HeadlessSession::TakeReminders() {
  return std::exchange(reminders_.calls, {});
}

}  // namespace zelvuna
