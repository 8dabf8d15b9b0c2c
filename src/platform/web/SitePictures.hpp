#pragma once
// The web build's card pictures: they are not in the preloaded package but on the site, each under
// its content-hashed name, and each is fetched the first time it is shown (through the page's
// Module.locateFile, else by its plain path) and written under the game's root, where the renderer
// reads it as on the desktop. The offline worker keeps every one fetched.

#include <memory>
#include <string>

#include "platform/storage/LazyFiles.hpp"

namespace zelvuna {

class FileSystem;
class Http;
class Log;

// A card picture is far larger than the game's documents; no answer is larger than this.
constexpr size_t kSitePictureBytes = 8u << 20;

// `root` holds assets/ ("/game"); fetched pictures go through `http` (FetchHttp for the player's
// game, BlockingHttp for a scripted session, so that its screenshot shows them), made with a cap
// of kSitePictureBytes.
std::unique_ptr<LazyFiles> SitePictures(FileSystem& files, std::unique_ptr<Http> http, Log& log,
                                        const std::string& root);

}  // namespace zelvuna
