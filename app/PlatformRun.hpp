#pragma once
// The pieces of the `zelvuna` commands that differ by platform: each build links one definition of
// these (app/desktop/ for the desktop program, app/web/ for the browser's).

#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "platform/engine/Device.hpp"
#include "platform/engine/Math.hpp"
#include "platform/engine/Services.hpp"
#include "platform/sdl/AssetProbe.hpp"

namespace zelvuna {

class CredentialStore;
class FileSystem;
class Http;
class LazyFiles;
class Log;
class Scene;
struct HeadlessSessionOptions;

// What a window run is started with.
struct WindowRun {
  std::string dataDir;
  std::string assetRoot;
  std::optional<std::string> configDir;
  Settings settings;  // the server already cleared for an offline run
  uint64_t seed = 1;
  std::string serverCa;  // the certificates an https server is checked against (empty: the system's)
};

// The machine's local time and language, as a headless session starts from them.
struct MachineFacts {
  LocalDateTime now;
  std::string language;
};
MachineFacts Machine();

// True when a window can be tried at all (a display is named, or the page has its canvas).
bool WindowAvailable();
// The game in the platform's window until the player closes it. Nothing when no window opens (the
// caller runs headless then).
std::optional<int> RunWindow(const WindowRun& run, std::ostream& out, std::ostream& err);

// A headless session's web client: real requests when the session was given somewhere to send them.
std::unique_ptr<Http> SessionHttp(const HeadlessSessionOptions& options);
// A headless session's secrets: sealed in the data folder when given a config folder, else in memory.
std::unique_ptr<CredentialStore> SessionSecrets(const HeadlessSessionOptions& options, Log& log);
// Where a headless session's screenshots get pictures that are not on the disk yet, written into
// `files` (the browser's card pictures, from the site); nothing where every picture is on the disk.
std::unique_ptr<LazyFiles> SessionPictures(const HeadlessSessionOptions& options, FileSystem& files, Log& log);

// Draws the scene into a PNG file off screen; false (and the log says why) when it could not.
// `pictures` fetches what is not on the disk yet (the browser's card pictures), where there is such.
bool DrawScreenshot(const Scene& scene, Vec2 screenPixels, const std::string& assetDir, const std::string& outPath,
                    Log& log, LazyFiles* pictures = nullptr);

// Opens picture and sound files the way the game does, for the content check.
class AssetOpener {
 public:
  virtual ~AssetOpener() = default;
  virtual PictureProbe Picture(const std::string& path) = 0;
  virtual SoundProbe Sound(const std::string& path) = 0;
};
// Nothing (and a line on err that says why) when the platform cannot open them here.
std::unique_ptr<AssetOpener> MakeAssetOpener(std::ostream& err);

}  // namespace zelvuna
