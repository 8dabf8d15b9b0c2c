#pragma once
// Where the game keeps its save and preferences on the desktop: $XDG_DATA_HOME/zelvuna, else
// ~/.local/share/zelvuna, else ./zelvuna-data.

#include <string>

namespace zelvuna {

std::string DefaultDataDirectory();

}  // namespace zelvuna
