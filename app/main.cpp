// The `zelvuna` program: the game, and the tools for the people who support it.

#include <iostream>
#include <string>
#include <vector>

#include "ContentCheck.hpp"
#include "PlayCommand.hpp"
#include "RemindCommand.hpp"
#include "SaveTool.hpp"
#include "platform/storage/DiskFileSystem.hpp"

namespace {

constexpr const char* kUsage =
    "usage:\n"
    "  zelvuna play [--data-dir DIR] [--assets ROOT] [--headless] [--seed N] ...\n"
    "                                                              start the game (zelvuna play --help)\n"
    "  zelvuna play --headless --data-dir DIR --script FILE       a scripted session (- for standard input)\n"
    "  zelvuna save dump FILE                                      print a save file as JSON\n"
    "  zelvuna save write FILE                                     write a save file from JSON on stdin\n"
    "  zelvuna content check [--root DIR]                          check the content and assets\n"
    "  zelvuna remind [--data-dir DIR]                             post the daily reminders that are due\n"
    "Each command takes --help.\n";

}  // namespace

// The first argument picks the command and the rest go to its function without it: `save dump
// a.json` reaches RunSaveTool as {"dump", "a.json"}. What that function returns becomes the exit
// status.
int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  // Makes a bare `zelvuna` start the game, and keeps front() and begin() + 1 valid below. An
  // option in first place does not imply play: `zelvuna --headless` ends as an unknown command.
  if (args.empty()) args.push_back("play");
  std::string command = args.front();
  std::vector<std::string> rest(args.begin() + 1, args.end());
  if (command == "play") return zelvuna::RunPlay(rest, std::cin, std::cout, std::cerr);
  if (command == "save") {
    zelvuna::DiskFileSystem fs;
    return zelvuna::RunSaveTool(rest, std::cin, std::cout, std::cerr, fs);
  }
  if (command == "content") return zelvuna::RunContentCommand(rest, std::cout, std::cerr);
  if (command == "remind") return zelvuna::RunRemind(rest, std::cout, std::cerr);
  if (command == "--help" || command == "-h" || command == "help") {
    std::cout << kUsage;
    return 0;
  }
  // Help that was asked for goes to standard output with status 0; here it goes to standard error
  // with status 2, so a script can tell the two apart.
  std::cerr << "zelvuna: unknown command " << command << "\n" << kUsage;
  return 2;
}
