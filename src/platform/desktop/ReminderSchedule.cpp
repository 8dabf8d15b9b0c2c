/*
 * Keeps a list of reminders in a JSON file and works out which are due. Update is the way to
 * change it: under a file lock it loads the file anew, lets the caller edit the entries and saves
 * them. Parse drops entries it cannot accept and counts them, while TakeDue works on any list it
 * is given and moves repeating reminders on to their next time.
 */
#include "platform/desktop/ReminderSchedule.hpp"

#include <limits>
#include <nlohmann/json.hpp>
#include <utility>

namespace zelvuna {

namespace {
constexpr int kVersion = 1;

bool Text(const nlohmann::json& j, const char* key, std::string& out) {
  auto it = j.find(key);
  if (it == j.end() || !it->is_string()) return false;
  out = it->get<std::string>();
  return out.size() <= ReminderSchedule::kMaxTextBytes;
}

bool Whole(const nlohmann::json& j, const char* key, int64_t& out) {
  auto it = j.find(key);
  if (it == j.end() || !it->is_number_integer()) return false;
  out = it->get<int64_t>();
  return true;
}

bool Entry(const nlohmann::json& j, PendingReminder& r) {
  if (!j.is_object()) return false;
  if (!Whole(j, "due", r.due) || !Whole(j, "repeat", r.repeat)) return false;
  // A repeat of 0 means once only; anything between that and kMinRepeat is refused.
  if (r.due < 0 || r.repeat < 0 || (r.repeat > 0 && r.repeat < ReminderSchedule::kMinRepeat)) return false;
  return Text(j, "title", r.title) && Text(j, "text", r.text) && Text(j, "data", r.data);
}
}  // namespace

ReminderSchedule::ReminderSchedule(FileSystem& files, std::string path, Log& log)
    : files_(files), path_(std::move(path)), log_(log) {}

std::string ReminderSchedule::Serialize(const std::vector<PendingReminder>& entries) {
  nlohmann::json list = nlohmann::json::array();
  for (const PendingReminder& r : entries)
    list.push_back({{"due", r.due}, {"repeat", r.repeat}, {"title", r.title}, {"text", r.text}, {"data", r.data}});
  // Text that is not valid UTF-8 gets replacement characters; the default handler would throw.
  return nlohmann::json{{"version", kVersion}, {"reminders", list}}.dump(1, ' ', false,
                                                                         nlohmann::json::error_handler_t::replace);
}

std::vector<PendingReminder> ReminderSchedule::Parse(const std::string& text, size_t& dropped) {
  dropped = 0;
  std::vector<PendingReminder> out;
  // With exceptions off, broken JSON gives a discarded value, which fails the object test below
  // and counts as one drop.
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (!j.is_object() || !j.contains("reminders") || !j["reminders"].is_array()) {
    dropped = 1;
    return out;
  }
  for (const nlohmann::json& e : j["reminders"]) {
    PendingReminder r;
    // Entries beyond kMaxEntries are dropped and counted like malformed ones.
    if (out.size() < kMaxEntries && Entry(e, r))
      out.push_back(std::move(r));
    else
      ++dropped;
  }
  return out;
}

void ReminderSchedule::Load() {
  entries_.clear();
  // No file yet simply means an empty schedule, so nothing is logged.
  if (!files_.Exists(path_)) return;
  auto bytes = files_.ReadAll(path_, kMaxFileBytes);
  if (!bytes) {
    log_.Error("reminders: " + path_ + " cannot be read; starting from an empty schedule");
    return;
  }
  size_t dropped = 0;
  entries_ = Parse(std::string(bytes->begin(), bytes->end()), dropped);
  if (dropped) log_.Error("reminders: " + std::to_string(dropped) + " unreadable entries in " + path_ + " dropped");
}

bool ReminderSchedule::Save() {
  const std::string text = Serialize(entries_);
  if (files_.WriteAtomic(path_, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()))) return true;
  log_.Error("reminders: " + path_ + " could not be written");
  return false;
}

bool ReminderSchedule::Update(const std::function<bool(std::vector<PendingReminder>&)>& change) {
  const auto lock = files_.LockExclusive(path_);
  if (!lock) log_.Error("reminders: " + path_ + " cannot be locked; changing it without the lock");
  // Read again under the lock, so that the change builds on what another holder of the lock last
  // saved.
  Load();
  // Nothing is saved or reloaded here, so `change` should leave the entries untouched when it
  // returns false.
  if (!change(entries_)) return false;
  if (Save()) return true;
  // Goes back to what the file holds, so memory does not keep a change that was not saved.
  Load();
  return false;
}

std::vector<PendingReminder> ReminderSchedule::TakeDue(std::vector<PendingReminder>& entries, int64_t now) {
  std::vector<PendingReminder> due;
  std::vector<PendingReminder> kept;
  for (PendingReminder& r : entries) {
    // A reminder due exactly at `now` is taken.
    if (r.due > now) {
      kept.push_back(std::move(r));
      continue;
    }
    // Copied, not moved, because a repeating entry is still needed below.
    due.push_back(r);
    if (r.repeat <= 0) continue;
    // The first repeat after now, without stepping through the missed ones (and without overflow).
    const int64_t steps = (now - r.due) / r.repeat + 1;
    // When the next time would not fit in 64 bits, the reminder is handed out this once and not
    // kept.
    if (steps > (std::numeric_limits<int64_t>::max() - r.due) / r.repeat) continue;
    r.due += steps * r.repeat;
    kept.push_back(std::move(r));
  }
  entries = std::move(kept);
  return due;
}

}  // namespace zelvuna
