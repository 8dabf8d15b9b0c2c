#pragma once
// Files of the game that are not shipped with it but fetched from where it was served, the first
// time they are asked for (the browser's card pictures: most players see only a few of hundreds).
// A fetched file is written where it belongs and read from there like every other file.
//
// Ready() is asked each time the file is wanted; it starts the fetch and answers false until the
// file has arrived. A failed fetch is logged once and tried again when the file is next asked for,
// at most once every kRetrySeconds. With a client that carries a request out at its Poll() (a
// scripted session's), a file arrives within the Ready() that asked for it.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Http.hpp"

namespace zelvuna {

class FileSystem;
class Log;

struct LazyFilesSetup {
  std::string root;                  // the folder the game's files lie in ("/game")
  std::vector<std::string> folders;  // folders below it whose files are fetched ("assets/cards/")
  // The address of a file by its path below the root (the site's hashed name of it, say).
  std::function<std::string(const std::string&)> locate;
  std::function<double()> now;  // seconds on a clock that never goes back
};

class LazyFiles {
 public:
  static constexpr double kRetrySeconds = 5;

  LazyFiles(FileSystem& files, std::unique_ptr<Http> http, Log& log, LazyFilesSetup setup);
  ~LazyFiles();
  LazyFiles(const LazyFiles&) = delete;
  LazyFiles& operator=(const LazyFiles&) = delete;

  // True when `path` can be read now: it lies outside the fetched folders, is there already, or
  // has arrived. Otherwise its fetch is started (unless one runs, or the last failed too recently).
  bool Ready(const std::string& path);
  // Whether `path` is one this fetches at all.
  bool Fetches(const std::string& path) const { return !Below(path).empty(); }
  size_t InFlight() const { return http_->InFlight(); }

 private:
  enum class State { Wanted, InFlight, Failed, Arrived };
  struct Entry {
    State state = State::Wanted;
    double failedAt = 0;
  };

  std::string Below(const std::string& path) const;
  bool MayStart(const Entry& e) const;
  void Start(const std::string& path, const std::string& below);
  void Arrive(const std::string& path, const HttpResult& r);

  FileSystem& files_;
  std::unique_ptr<Http> http_;
  Log& log_;
  LazyFilesSetup setup_;
  std::map<std::string, Entry> entries_;
};

}  // namespace zelvuna
