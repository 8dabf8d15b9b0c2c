#pragma once
// `zelvuna play`: starts the game on this machine's data directory, in a window or headless, and
// runs scripted sessions (`--script FILE`, `-` for `in`).

#include <istream>
#include <ostream>
#include <string>
#include <vector>

namespace zelvuna {

int RunPlay(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err);

}  // namespace zelvuna
