#pragma once
// The desktop's pending reminders: one file in the data directory, written by the game when it
// schedules and read by `zelvuna remind` when it posts the ones that are due. What the file holds is
// checked as it is read: another version or a damaged disk may have left anything in it.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Log.hpp"
#include "platform/storage/FileSystem.hpp"

namespace zelvuna {

struct PendingReminder {
  int64_t due = 0;     // when it is posted, in seconds since 1970 (UTC)
  int64_t repeat = 0;  // then again every this many seconds; 0: once
  std::string title;
  std::string text;
  std::string data;
  friend bool operator==(const PendingReminder&, const PendingReminder&) = default;
};

class ReminderSchedule {
 public:
  static constexpr const char* kFileName = "reminders.json";
  static constexpr size_t kMaxEntries = 64;
  static constexpr size_t kMaxTextBytes = 1024;
  static constexpr size_t kMaxFileBytes = 256u << 10;
  static constexpr int64_t kMinRepeat = 60;  // a shorter interval is taken as a damaged entry

  ReminderSchedule(FileSystem& files, std::string path, Log& log);

  // Reads the file; a missing one is an empty schedule, entries that make no sense are dropped.
  void Load();
  // Writes the whole schedule as one step. False when it could not be written (the old file stays).
  bool Save();
  // Reads the file again, lets `change` alter the entries and writes them, holding the file's lock
  // throughout: the game and `zelvuna remind` each change the schedule as the other left it, never
  // an older copy. Nothing is written when `change` returns false. False when nothing was written;
  // the entries are then the file's.
  bool Update(const std::function<bool(std::vector<PendingReminder>&)>& change);

  std::vector<PendingReminder>& Entries() { return entries_; }
  const std::string& Path() const { return path_; }

  // Takes out every reminder due at `now`: one-off reminders leave the schedule, repeating ones move
  // to their first time after `now` (so missed repeats are posted once, not one by one).
  std::vector<PendingReminder> TakeDue(int64_t now) { return TakeDue(entries_, now); }
  static std::vector<PendingReminder> TakeDue(std::vector<PendingReminder>& entries, int64_t now);

  // The schedule as the file holds it, and back; Parse drops what is not a sound entry.
  static std::string Serialize(const std::vector<PendingReminder>& entries);
  static std::vector<PendingReminder> Parse(const std::string& text, size_t& dropped);

 private:
  FileSystem& files_;
  std::string path_;
  Log& log_;
  std::vector<PendingReminder> entries_;
};

}  // namespace zelvuna
