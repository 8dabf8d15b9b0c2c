/*
 * Takes the first environment variable that holds an absolute path; an unset, empty or relative
 * value falls through to the next choice.
 */
#include "platform/storage/DataDirectory.hpp"

#include <cstdlib>

namespace zelvuna {

std::string DefaultDataDirectory() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') return std::string(xdg) + "/zelvuna";
  if (const char* home = std::getenv("HOME"); home && *home == '/') return std::string(home) + "/.local/share/zelvuna";
  return "zelvuna-data";
}

}  // namespace zelvuna
