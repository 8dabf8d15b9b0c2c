#pragma once
// Runs the server's command line in-process and keeps what it printed.

#include <sstream>
#include <string>
#include <vector>

#include "Cli.hpp"

namespace zelvuna::server {

struct CliOutput {
  int status = 0;
  std::string out;
  std::string err;
  long ErrLines() const { return static_cast<long>(std::count(err.begin(), err.end(), '\n')); }
};

inline CliOutput RunServerCli(const std::vector<std::string>& args) {
  std::ostringstream out;
  std::ostringstream err;
  const int status = Cli::Run(args, out, err);
  return {status, out.str(), err.str()};
}

}  // namespace zelvuna::server
