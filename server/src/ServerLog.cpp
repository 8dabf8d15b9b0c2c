/*
 * Writes log lines to standard error, or to a sink when one is set. Info and Error both go through
 * Write, whose mutex keeps lines from different threads whole.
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

void Write(const char* level, std::string_view text) {
  std::lock_guard lock(gWriteMutex);
  if (gSink) {
    // Runs with the mutex held, so a sink must not log or call SetSink itself.
    gSink(level, text);
    return;
  }
  if (gQuiet.load()) {
    return;
  }
  std::fprintf(stderr, "%s %.*s\n", level, static_cast<int>(text.size()), text.data());
}

}  // namespace

void ServerLog::Info(std::string_view text) { Write("info", text); }
void ServerLog::Error(std::string_view text) { Write("error", text); }
void ServerLog::SetQuiet(bool quiet) { gQuiet.store(quiet); }
void ServerLog::SetSink(Sink sink) {
  std::lock_guard lock(gWriteMutex);
  gSink = std::move(sink);
}

}  // namespace zelvuna::server
