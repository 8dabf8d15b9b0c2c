// The `zelvuna` program in the browser: `play` (the game on the page's canvas, or a scripted
// session) and the save tool. The page calls it with Module.callMain.

#include <iostream>
#include <string>
#include <vector>

#include "PlayCommand.hpp"
#include "SaveTool.hpp"
#include "platform/storage/DiskFileSystem.hpp"

namespace {

// The player's data folder on the page (mounted on IndexedDB).
constexpr const char* kPageDataDir = "/data";

bool Names(const std::vector<std::string>& args, const std::string& option) {
  for (const std::string& a : args)
    if (a == option) return true;
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) args.push_back("play");
  std::string command = args.front();
  std::vector<std::string> rest(args.begin() + 1, args.end());
  if (command == "play") {
    if (!Names(rest, "--data-dir")) rest.insert(rest.end(), {"--data-dir", kPageDataDir});
    return zelvuna::RunPlay(rest, std::cin, std::cout, std::cerr);
  }
  if (command == "save") {
    zelvuna::DiskFileSystem fs;
    return zelvuna::RunSaveTool(rest, std::cin, std::cout, std::cerr, fs);
  }
  std::cerr << "zelvuna: unknown command " << command << " (the page's program knows play and save)\n";
  return 2;
}
