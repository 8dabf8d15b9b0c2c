#include "PlayCommand.hpp"

#include <charconv>

#include "Game.hpp"
#include "HeadlessGame.hpp"
#include "platform/desktop/Screenshot.hpp"
#include "platform/desktop/SdlAudio.hpp"
#include "platform/desktop/SdlRenderer.hpp"
#include "platform/desktop/SdlWindow.hpp"
#include "platform/desktop/SystemDevice.hpp"
#include "platform/storage/DataDirectory.hpp"
#include "platform/storage/DiskFileSystem.hpp"

namespace zelvuna {

namespace {

// A headless session is a list of steps run in order after start-up.
struct Step {
  enum Kind { Wait, Click, Screenshot } kind;
  std::string value;
  double seconds = 0;
};

struct PlayOptions {
  std::string dataDir = DefaultDataDirectory();
  std::string assetRoot = SourceAssetRoot();
  Vec2 screen{1080, 2220};
  bool headless = false;
  std::vector<Step> steps;
};

bool ParseSeconds(const std::string& v, double& out, std::ostream& err) {
  auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), out);
  if (ec == std::errc() && end == v.data() + v.size() && out >= 0) return true;
  err << "zelvuna play: --seconds needs a number of seconds, not \"" << v << "\"\n";
  return false;
}

bool ParseOptions(const std::vector<std::string>& args, PlayOptions& o, std::ostream& err) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--headless") {
      o.headless = true;
      continue;
    }
    if (i + 1 >= args.size()) {
      err << "zelvuna play: " << a << " needs a value\n";
      return false;
    }
    const std::string& v = args[++i];
    if (a == "--data-dir") {
      o.dataDir = v;
    } else if (a == "--assets") {
      o.assetRoot = v;
    } else if (a == "--seconds") {
      Step s{Step::Wait, v};
      if (!ParseSeconds(v, s.seconds, err)) return false;
      o.steps.push_back(s);
      o.headless = true;
    } else if (a == "--click") {
      o.steps.push_back({Step::Click, v});
      o.headless = true;
    } else if (a == "--screenshot") {
      o.steps.push_back({Step::Screenshot, v});
      o.headless = true;
    } else {
      err << "zelvuna play: unknown option " << a << "\n";
      return false;
    }
  }
  return true;
}

bool RunStep(const Step& s, Game& game, HeadlessDriver& driver, const PlayOptions& o, std::ostream& out) {
  switch (s.kind) {
    case Step::Wait:
      driver.Seconds(s.seconds);
      return true;
    case Step::Click:
      if (driver.Click(s.value)) return true;
      out << "! no active node " << s.value << " to click\n";
      return false;
    case Step::Screenshot:
      if (!SaveScreenshot(game.GetEngine().GetScene(), o.screen, o.assetRoot + "/assets", s.value, game.GetLog()))
        return false;
      out << "screenshot " << s.value << "\n";
      return true;
  }
  return false;
}

// The game in a window of the phone's shape, until the window closes.
int RunWindow(const PlayOptions& o, std::ostream& out, std::ostream& err) {
  SdlWindow window;
  std::string error;
  if (!window.Open("Zelvuna", {432, 888}, error)) {
    err << "zelvuna play: no window (" << error << "); use --headless\n";
    return 1;
  }
  DiskFileSystem files;
  SystemDevice device;
  device.onOpenUrl = [](const std::string& url) { SDL_OpenURL(url.c_str()); };
  MemoryCredentialStore credentials;
  Log rendererLog;
  SdlRenderer renderer(window.Renderer(), o.assetRoot + "/assets", FindFont(o.assetRoot + "/assets"), rendererLog);
  SdlAudio audio(o.assetRoot + "/assets/sounds", rendererLog);
  GamePlatform platform{files,    files, o.assetRoot,        o.dataDir, device,    credentials,
                        renderer, audio, window.PixelSize(), 1,         Settings{}};
  Game game(platform);
  game.GetLog().SetEcho([&](const LogLine& l) { out << (l.level == LogLevel::Error ? "! " : "  ") << l.text << "\n"; });
  if (!game.Boot()) {
    err << "zelvuna play: the game could not start (see the log above)\n";
    return 1;
  }
  window.Run(game.GetEngine(), [&] { return device.QuitRequested(); });
  return 0;
}

}  // namespace

int RunPlay(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  PlayOptions o;
  if (!ParseOptions(args, o, err)) return 2;
  if (!o.headless && DisplayAvailable()) return RunWindow(o, out, err);
  if (o.steps.empty()) o.steps.push_back({Step::Wait, "3", 3});
  DiskFileSystem files;
  SystemDevice device;
  device.onOpenUrl = [&](const std::string& url) { out << "open " << url << "\n"; };
  MemoryCredentialStore credentials;
  NullRenderer renderer;
  RecordingAudio audio;
  GamePlatform platform{files,    files, o.assetRoot, o.dataDir, device,    credentials,
                        renderer, audio, o.screen,    1,         Settings{}};
  Game game(platform);
  game.GetLog().SetEcho([&](const LogLine& l) { out << (l.level == LogLevel::Error ? "! " : "  ") << l.text << "\n"; });
  out << "Zelvuna (headless): data in " << o.dataDir << ", content from " << o.assetRoot << "\n";
  if (!game.Boot()) {
    err << "zelvuna play: the game could not start (see the log above)\n";
    return 1;
  }
  HeadlessDriver driver(game.GetEngine(), audio, renderer);
  bool ok = true;
  for (const Step& s : o.steps) ok = RunStep(s, game, driver, o, out) && ok;
  Genel& g = game.GetGenel();
  out << "After " << game.GetEngine().RealTimeSinceStart() << " s (" << driver.FramesRendered() << " frames): language "
      << g.veri.dilNo << ", cards " << g.VeriGet("kart") << ", coins " << g.VeriGet("jeton") << ", question "
      << g.VeriGet("soru") << " of " << g.iToplamSoruSay << ", player " << g.veri.oyuncuID << "\n";
  g.VeriYaz();
  return ok ? 0 : 1;
}

}  // namespace zelvuna
