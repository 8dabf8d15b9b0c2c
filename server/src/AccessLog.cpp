/*
 * Turns each answered request into one line of JSON and appends it to the operator's file, or to
 * standard error while no file is open. Record builds the line before it takes the mutex, so only
 * the write itself is serialised. Open and Reopen take the same mutex, so the handle cannot change
 * in the middle of a line.
 */
#include "AccessLog.hpp"

#include <fcntl.h>
#include <sys/stat.h>

#include <chrono>
#include <cmath>
#include <ctime>
#include <nlohmann/json.hpp>

#include "ServerLog.hpp"

namespace zelvuna::server {

namespace {

constexpr size_t kMaxPathInLog = 256;

std::string UtcNow() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  // The part below a second: 1700000000123 ms since the epoch leaves 123, printed as ".123Z".
  const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[96];
  std::snprintf(text, sizeof(text), "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(millis));
  return text;
}

// A log of the operator's only: made private to its owner.
std::FILE* OpenPrivate(const std::string& path) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, S_IRUSR | S_IWUSR);
  if (fd < 0) return nullptr;
  std::FILE* file = fdopen(fd, "a");
  // A failed fdopen leaves the descriptor open, so it must be closed here or it would leak.
  if (file == nullptr) close(fd);
  return file;
}

}  // namespace

AccessLog::~AccessLog() {
  if (file_ != nullptr) std::fclose(file_);
}

bool AccessLog::Open(const std::string& path, std::string& error) {
  std::lock_guard lock(mutex_);
  // Kept even when the opening below fails, since Reopen takes its path from here.
  path_ = path;
  if (path.empty()) return true;
  file_ = OpenPrivate(path);
  if (file_ == nullptr) error = "cannot open the access log " + path;
  return file_ != nullptr;
}

void AccessLog::Reopen() {
  std::lock_guard lock(mutex_);
  if (path_.empty()) return;
  std::FILE* fresh = OpenPrivate(path_);
  if (fresh == nullptr) {
    ServerLog::Error("access log: cannot reopen the file; writing on to the old one");
    return;
  }
  if (file_ != nullptr) std::fclose(file_);
  file_ = fresh;
}

std::string AccessLog::Line(const Exchange& exchange) const {
  std::string forwarded;
  const size_t count = exchange.req.get_header_value_count("X-Forwarded-For");
  for (size_t i = 0; i < count; ++i) {
    forwarded += (i > 0 ? "," : "") + exchange.req.get_header_value("X-Forwarded-For", i);
  }
  // Whole microseconds shown as milliseconds: 0.0123456 s becomes 12346 and then 12.346.
  const double ms = std::round(exchange.seconds * 1e6) / 1e3;
  const nlohmann::json line = {
      {"time", UtcNow()},
      {"method", exchange.req.method},
      {"route", exchange.route},
      {"path", exchange.req.path.substr(0, kMaxPathInLog)},
      {"status", exchange.res.status},
      {"ms", ms},
      {"bytes", exchange.res.body.size()},
      {"client", addresses_.Of(exchange.req.remote_addr, forwarded)},
  };
  // A path may hold bytes that are not UTF-8, or be cut inside a character at 256 bytes; the
  // default handler would throw on them, this one writes a replacement character.
  return line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void AccessLog::Record(const Exchange& exchange) {
  const std::string line = Line(exchange) + "\n";
  std::lock_guard lock(mutex_);
  std::FILE* to = file_ != nullptr ? file_ : stderr;
  std::fwrite(line.data(), 1, line.size(), to);
  std::fflush(to);
}

}  // namespace zelvuna::server
