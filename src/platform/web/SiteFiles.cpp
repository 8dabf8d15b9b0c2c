#include "platform/web/SiteFiles.hpp"

#include <emscripten.h>

#include <cstdlib>
#include <utility>

namespace zelvuna {

// The browser's side is in zelvuna-library.js (malloc'ed, freed here).
extern "C" char* zelvuna_locate_file(const char* path);

namespace {

// The site's folders whose files are fetched (the sound table stays in the package); the rest of
// the game's files is in the package.
const char* const kFetchedFolders[] = {"assets/cards/", "assets/sounds/"};

std::string LocateOnSite(const std::string& path) {
  std::unique_ptr<char, decltype(&std::free)> url(zelvuna_locate_file(path.c_str()), &std::free);
  return url ? std::string(url.get()) : path;
}

double Seconds() { return emscripten_get_now() / 1000; }

}  // namespace

std::unique_ptr<LazyFiles> SiteFiles(FileSystem& files, std::unique_ptr<Http> http, Log& log, const std::string& root) {
  LazyFilesSetup setup{root, {std::begin(kFetchedFolders), std::end(kFetchedFolders)}, LocateOnSite, Seconds};
  return std::make_unique<LazyFiles>(files, std::move(http), log, std::move(setup));
}

}  // namespace zelvuna
