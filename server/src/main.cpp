/*
 * Hands the arguments after the program name to Cli::Run and returns its result.
 */
#include <iostream>
#include <string>
#include <vector>

#include "Cli.hpp"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  return zelvuna::server::Cli::Run(args, std::cout, std::cerr);
}
