/*
 * Sends each line to the sink or standard error under one mutex, and counts two kinds of event by
 * how their text begins. The counting comes before Write, so quiet mode does not affect it.
 */
#include "ServerLog.hpp"

#include <atomic>
#include <cstdio>
#include <mutex>

namespace zelvuna::server {

namespace {

std::atomic<bool> gQuiet{false};
std::mutex gWriteMutex;
ServerLog::Sink gSink;  // guarded by gWriteMutex
std::atomic<uint64_t> gStorageErrors{0};
std::atomic<uint64_t> gLockouts{0};

void Write(const char* level, std::string_view text) {
  std::lock_guard lock(gWriteMutex);
  // The sink runs with the mutex held, so it must not log or call SetSink itself.
  if (gSink) {
    gSink(level, text);
    return;
  }
  if (gQuiet.load()) {
    return;
  }
  std::fprintf(stderr, "%s %.*s\n", level, static_cast<int>(text.size()), text.data());
}

}  // namespace

void ServerLog::Info(std::string_view text) {
  // Rewording the messages that start this way would stop the count.
  if (text.rfind("sign-in: locked", 0) == 0) gLockouts.fetch_add(1);
  Write("info", text);
}
void ServerLog::Error(std::string_view text) {
  if (text.rfind("storage:", 0) == 0) gStorageErrors.fetch_add(1);
  Write("error", text);
}
ServerLog::Tally ServerLog::Tallies() { return Tally{gStorageErrors.load(), gLockouts.load()}; }
void ServerLog::SetQuiet(bool quiet) { gQuiet.store(quiet); }
void ServerLog::SetSink(Sink sink) {
  std::lock_guard lock(gWriteMutex);
  gSink = std::move(sink);
}

}  // namespace zelvuna::server
