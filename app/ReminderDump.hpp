#pragma once
// The reminders a scripted session scheduled and cancelled, as the session dump shows them.

#include <nlohmann/json.hpp>
#include <vector>

#include "platform/headless/RecordingNotifications.hpp"

namespace zelvuna {

// Each schedule as {"delay", "repeat" (seconds; 0: once), "title", "text"}, each cancellation of the
// whole series as {"cancelled": "all"}, in the order they were made.
nlohmann::json ReminderDump(const std::vector<RecordingNotifications::Call>& calls);

}  // namespace zelvuna
