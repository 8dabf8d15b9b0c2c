/*
 * Turns recorded notification calls into a JSON array in call order; kinds other than "schedule"
 * and "cancel all" are skipped, and no calls give [] rather than null.
 */
#include "ReminderDump.hpp"

namespace zelvuna {

nlohmann::json ReminderDump(const std::vector<RecordingNotifications::Call>& calls) {
  nlohmann::json out = nlohmann::json::array();
  for (const RecordingNotifications::Call& c : calls) {
    if (c.what == "cancel all") {
      out.push_back({{"cancelled", "all"}});
    } else if (c.what == "schedule") {
      const Notification& n = c.notification;
      out.push_back({{"delay", n.delaySeconds}, {"repeat", n.repeatSeconds}, {"title", n.title}, {"text", n.text}});
    }
  }
  return out;
}

}  // namespace zelvuna
