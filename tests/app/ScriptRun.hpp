#pragma once
// Runs `zelvuna play` in-process, as the program's entry point does, and collects what it prints.

#include <algorithm>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "PlayCommand.hpp"

namespace zelvuna::test {

struct Outcome {
  int status = -1;
  std::string out, err;
  std::vector<nlohmann::json> lines;  // the JSON lines of the output, in order
};

inline Outcome Play(const std::vector<std::string>& args, const std::string& input = "") {
  std::istringstream in(input);
  std::ostringstream out, err;
  Outcome r;
  r.status = RunPlay(args, in, out, err);
  r.out = out.str();
  r.err = err.str();
  std::istringstream lines(r.out);
  for (std::string line; std::getline(lines, line);)
    if (line.starts_with("{")) r.lines.push_back(nlohmann::json::parse(line));
  return r;
}

// A scripted session on `dir`, seeded so that it repeats.
inline Outcome Session(const std::string& dir, const std::string& script, const std::vector<std::string>& extra = {}) {
  std::vector<std::string> args = {"--headless", "--data-dir", dir, "--seed", "1"};
  args.insert(args.end(), extra.begin(), extra.end());
  args.insert(args.end(), {"--script", "-"});
  return Play(args, script);
}

// Reading a `dump` line: a panel among the shown ones, a clip among the sounds since the last dump,
// and the coin counter.
inline bool Contains(const nlohmann::json& list, const std::string& item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}
inline bool Shown(const nlohmann::json& dump, const std::string& panel) { return Contains(dump["active"], panel); }
inline bool Heard(const nlohmann::json& dump, const std::string& clip) { return Contains(dump["sounds"], clip); }
inline int Coins(const nlohmann::json& dump) { return dump["counters"]["jeton"].get<int>(); }

}  // namespace zelvuna::test
