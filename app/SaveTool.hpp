#pragma once
// `zelvuna save ...`: the support tool for save files.
//
//   zelvuna save dump FILE    prints the record in FILE as JSON
//   zelvuna save write FILE   reads such JSON from standard input and writes FILE
//
// Exit status 0 on success, 2 on bad input or usage (with one line on `err` saying what is wrong),
// 1 when FILE cannot be written. Nothing is written on any error.

#include <iosfwd>
#include <string>
#include <vector>

#include "platform/storage/FileSystem.hpp"

namespace zelvuna {

// `args` are the words after "save" on the command line.
int RunSaveTool(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err,
                FileSystem& fs);

}  // namespace zelvuna
