#pragma once
// `zelvuna content check`: validates the word lists, questions, card catalogue, pictures and sounds.

#include <ostream>
#include <string>
#include <vector>

namespace zelvuna {

int RunContentCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace zelvuna
