// Cold start to the first frame of the real program, as a whole process: `zelvuna play --headless`
// on a fresh data folder with a Turkish device, one frame, exit at once (the `crash` step: the save
// written at quitting is no part of a start; the first launch's own save is). Beside it, in the same run and
// interleaved so the machine's load falls on all alike, the floors it is measured against (a program
// that reads the content files and exits, a bare SDL start drawing one frame) and the same start
// with a generated dictionary of 800,000 words (a fixture made here, never shipped) and with the
// shipped dictionary but no binary form (the JSON fallback), and the game's first frame drawn
// offscreen by the SDL renderer (zelvuna_first_frame). Prints medians and ratios.
//
//   zelvuna_cold_start [--runs N] [--compare PATH] [--compare-first-frame PATH]
//
// N defaults to 41; the programs are found beside this one. --compare adds another build of the
// program (an older commit's) started the same way on the same content; --compare-first-frame
// another build's zelvuna_first_frame.

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BenchWords.hpp"

namespace fs = std::filesystem;

namespace {

struct Program {
  std::string label;
  std::vector<std::string> args;  // "{data}" is replaced by a fresh data folder
  std::vector<double> ms;
};

double RunOnce(const std::vector<std::string>& args, const fs::path& scratch) {
  const fs::path data = scratch / "data";
  fs::remove_all(data);
  std::vector<std::string> filled = args;
  for (std::string& a : filled)
    if (a == "{data}") a = data.string();
  std::vector<char*> argv;
  for (std::string& a : filled) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::string lang = "LANG=tr_TR.UTF-8", all = "LC_ALL=tr_TR.UTF-8", path = "PATH=/usr/bin:/bin";
  char* envp[] = {lang.data(), all.data(), path.data(), nullptr};  // no display: headless
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1);
    ::dup2(null, 2);
    ::execve(argv[0], argv.data(), envp);
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) std::fprintf(stderr, "%s failed (status %d)\n", argv[0], status);
  return ms;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// An asset root like `source` whose Turkish dictionary is `words` (with its binary form when
// `pack` names the tool that makes it).
fs::path FixtureRoot(const fs::path& source, const fs::path& at, const std::string& words, const std::string& pack) {
  fs::create_directories(at / "content" / "tr");
  fs::create_directory_symlink(source / "assets", at / "assets");
  for (const char* lang : {"en", "cards"})
    fs::create_directory_symlink(source / "content" / lang, at / "content" / lang);
  for (const char* file : {"sorular.json", "ayip-masum.txt"})
    fs::create_symlink(source / "content" / "tr" / file, at / "content" / "tr" / file);
  const fs::path json = at / "content" / "tr" / "sozluk.json";
  std::ofstream(json, std::ios::binary) << words;
  if (!pack.empty()) RunOnce({pack, json.string(), (at / "content" / "tr" / "sozluk.bin").string()}, at);
  return at;
}

std::string GeneratedWordList(int perLength) {
  uint32_t state = 12345;
  std::string json = "{";
  for (int len = 3; len <= 7; ++len) {
    json += std::string(len == 3 ? "" : ",") + "\"harf" + std::to_string(len) + "\":[\n";
    const auto words = zelvuna::bench::MadeUpWords(len, perLength, state);
    for (size_t i = 0; i < words.size(); ++i) json += (i ? ",\n\"" : "\"") + words[i] + "\"";
    json += "]";
  }
  return json + ",\"harfSapkaAtilmis\":[],\"ayipKelimeler\":[],\"yanlisKelimeler\":[]}";
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 41;
  std::string compare, compareFirstFrame;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::string(argv[i]) == "--runs") runs = std::max(1, std::atoi(argv[i + 1]));
    if (std::string(argv[i]) == "--compare") compare = argv[i + 1];
    if (std::string(argv[i]) == "--compare-first-frame") compareFirstFrame = argv[i + 1];
  }
  const fs::path here = fs::read_symlink("/proc/self/exe").parent_path();
  const fs::path build = here.parent_path();
  const fs::path source = ZELVUNA_SOURCE_DIR;
  const std::string game = (build / "zelvuna").string();
  const fs::path scratch = fs::temp_directory_path() / ("zelvuna-cold-" + std::to_string(::getpid()));
  fs::create_directories(scratch);
  // Exits right after the first frame, as a kill would: the save written at quitting is no part of a start.
  std::ofstream(scratch / "script") << "frames 1\ncrash\n";
  const std::string script = (scratch / "script").string();

  std::fprintf(stderr, "making the fixtures...\n");
  const fs::path big =
      FixtureRoot(source, scratch / "words800k", GeneratedWordList(160000), (build / "zelvuna_wordpack").string());
  std::ifstream shipped(source / "content" / "tr" / "sozluk.json", std::ios::binary);
  const fs::path noBinary =
      FixtureRoot(source, scratch / "nobinary", std::string(std::istreambuf_iterator<char>(shipped), {}), "");
  auto play = [&](const fs::path& root, const std::string& program = "") {
    return std::vector<std::string>{program.empty() ? game : program,
                                    "play",
                                    "--headless",
                                    "--assets",
                                    root.string(),
                                    "--data-dir",
                                    "{data}",
                                    "--seed",
                                    "1",
                                    "--script",
                                    script};
  };
  std::vector<Program> programs = {
      {"read the content files and exit", {(here / "zelvuna_read_content").string(), source.string()}, {}},
      {"bare SDL start, one frame", {(here / "zelvuna_bare_sdl").string()}, {}},
      {"zelvuna, shipped content", play(source), {}},
      {"zelvuna, 800,000 words", play(big), {}},
      {"zelvuna, shipped, JSON only", play(noBinary), {}},
      {"first frame drawn offscreen", {(here / "zelvuna_first_frame").string()}, {}},
  };
  if (!compare.empty()) programs.push_back({"compared: " + compare, play(source, compare), {}});
  if (!compareFirstFrame.empty()) programs.push_back({"compared: " + compareFirstFrame, {compareFirstFrame}, {}});
  for (int i = 0; i < runs; ++i)
    for (Program& p : programs) p.ms.push_back(RunOnce(p.args, scratch));
  fs::remove_all(scratch);

  const double read = Median(programs[0].ms), sdl = Median(programs[1].ms), start = Median(programs[2].ms);
  std::printf("cold start to the first frame, headless, Turkish, fresh data folder: medians of %d runs\n", runs);
  for (const Program& p : programs) {
    const double m = Median(p.ms);
    std::printf("  %-34s %7.2f ms  (min %6.2f)  %5.2fx reading  %5.2fx bare SDL  %5.2fx shipped start\n",
                p.label.c_str(), m, *std::min_element(p.ms.begin(), p.ms.end()), m / read, m / sdl, m / start);
  }
  return 0;
}
