#pragma once
// `zelvuna play`: starts the game on this machine's data directory.

#include <ostream>
#include <string>
#include <vector>

namespace zelvuna {

int RunPlay(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace zelvuna
