#pragma once
// The web build's files that are on its site but not in its preloaded package: the card pictures,
// each fetched the first time it is shown, and the sounds, fetched once the first frame is drawn
// (the package holds what the first frame needs). Each is fetched under its content-hashed name
// (through the page's Module.locateFile, else by its plain path) and written under the game's
// root, where the renderer and the mixer read it as on the desktop. The offline worker keeps them.

#include <memory>
#include <string>

#include "platform/storage/LazyFiles.hpp"

namespace zelvuna {

class FileSystem;
class Http;
class Log;

// A card picture or a sound is far larger than the game's documents; no answer is larger than this.
constexpr size_t kSiteFileBytes = 8u << 20;

// `root` holds assets/ ("/game"); the files come through `http` (FetchHttp for the player's game,
// BlockingHttp for a scripted session, so that its screenshot shows them), made with a cap of
// kSiteFileBytes.
std::unique_ptr<LazyFiles> SiteFiles(FileSystem& files, std::unique_ptr<Http> http, Log& log, const std::string& root);

}  // namespace zelvuna
