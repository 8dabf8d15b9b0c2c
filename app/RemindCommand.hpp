#pragma once
// `zelvuna remind`: posts the reminders that are due from the schedule the game keeps in its data
// directory. The systemd user timer the game installs runs it.

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace zelvuna {

struct PendingReminder;

// Posts one reminder; false, with the reason, when it did not reach the desktop.
using PostReminder = std::function<bool(const PendingReminder&, std::string& why)>;

int RunRemind(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
// The same with the clock (seconds since 1970) and the poster given, for tests.
int RunRemind(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, int64_t now,
              const PostReminder& post);

}  // namespace zelvuna
