#include "platform/storage/LazyFiles.hpp"

#include <span>
#include <utility>

#include "platform/engine/Log.hpp"
#include "platform/storage/FileSystem.hpp"

namespace zelvuna {

LazyFiles::LazyFiles(FileSystem& files, std::unique_ptr<Http> http, Log& log, LazyFilesSetup setup)
    : files_(files), http_(std::move(http)), log_(log), setup_(std::move(setup)) {
  if (!setup_.root.empty() && setup_.root.back() != '/') setup_.root += '/';
}

// Answers still in flight are dropped with the client; their callbacks never run.
LazyFiles::~LazyFiles() = default;

// The path below the root when it lies in a fetched folder; empty otherwise. A path that climbs
// (a "..") is never fetched.
std::string LazyFiles::Below(const std::string& path) const {
  if (!path.starts_with(setup_.root) || path.find("..") != std::string::npos) return {};
  std::string below = path.substr(setup_.root.size());
  for (const std::string& folder : setup_.folders)
    if (below.size() > folder.size() && below.starts_with(folder)) return below;
  return {};
}

bool LazyFiles::MayStart(const Entry& e) const {
  switch (e.state) {
    case State::Wanted:
      return true;
    case State::Failed:
      return setup_.now() - e.failedAt >= kRetrySeconds;
    case State::InFlight:
    case State::Arrived:
      return false;
  }
  return false;
}

bool LazyFiles::Ready(const std::string& path) {
  const std::string below = Below(path);
  if (below.empty()) return true;
  http_->Poll();
  auto [it, added] = entries_.try_emplace(path);
  Entry& e = it->second;
  if (e.state == State::Arrived) return true;
  if (added && files_.Exists(path)) {
    e.state = State::Arrived;
    return true;
  }
  if (!MayStart(e)) return false;
  Start(path, below);
  // A client that carries requests out at its poll (a scripted session's) has the answer now.
  http_->Poll();
  return e.state == State::Arrived;
}

void LazyFiles::Start(const std::string& path, const std::string& below) {
  entries_[path].state = State::InFlight;
  http_->Get(setup_.locate(below), [this, path](const HttpResult& r) { Arrive(path, r); });
}

void LazyFiles::Arrive(const std::string& path, const HttpResult& r) {
  Entry& e = entries_[path];
  const size_t slash = path.find_last_of('/');
  const auto* bytes = reinterpret_cast<const uint8_t*>(r.body.data());
  const bool written = r.ok && files_.MakeDirectories(path.substr(0, slash)) &&
                       files_.WriteAtomic(path, std::span<const uint8_t>(bytes, r.body.size()));
  if (written) {
    e.state = State::Arrived;
    return;
  }
  e.state = State::Failed;
  e.failedAt = setup_.now();
  const std::string why = r.ok ? "it could not be written" : r.error.empty() ? "no answer" : r.error;
  log_.Error("file not fetched: " + path.substr(setup_.root.size()) + " (" + why +
             "); tried again when next asked for");
}

}  // namespace zelvuna
