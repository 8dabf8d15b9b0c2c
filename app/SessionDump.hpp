#pragma once
// The state of a running game as one JSON object, for scripted sessions: the clock, the counters and
// the stored record, the preferences, the question on the screen, the curtain, the effect flags, the
// popup, the panels shown, and what was played and logged since the previous dump.

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/engine/Device.hpp"

namespace zelvuna {

class Game;
class Node;

// What happened between two dumps.
struct SessionEvents {
  std::vector<std::string> sounds;
  std::vector<std::string> log;
  std::vector<std::string> opened;                     // links the game opened (web, e-mail and messaging links)
  std::vector<std::string> copied;                     // texts the game put on the clipboard
  nlohmann::json reminders = nlohmann::json::array();  // the reminders scheduled and cancelled
};

nlohmann::json SessionDump(Game& game, const LocalDateTime& now, const SessionEvents& events);

// One node: name, path, shown, text, local and canvas position, size, scale, rotation and looks.
nlohmann::json NodeDump(const Node& node);

// One line of JSON; text that is not UTF-8 is replaced rather than refused.
std::string JsonLine(const nlohmann::json& j);

}  // namespace zelvuna
