#pragma once
// The command line: `serve` runs the backend, `admin` answers the operator. Bad arguments get one line
// of error and exit status 2.

#include <iosfwd>
#include <string>
#include <vector>

namespace zelvuna::server {

class Cli {
 public:
  static constexpr int kUsageError = 2;
  // Runs the command in `args` (without the program name) and returns the exit status.
  static int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
};

}  // namespace zelvuna::server
