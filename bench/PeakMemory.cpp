// Peak memory after a session of questions played through the headless driver, the frames drawn
// offscreen as the desktop build draws them (the packaged Turkish content, a new player).
//
//   zelvuna_peak_memory [--questions N] [--draw-every N] [--no-render]
//
// Drawing a frame in software takes far longer than its logic, so by default one frame in 4 is
// drawn (10 a second at the game's 40): every picture and text that stays on screen for a tenth of
// a second is drawn, and so cached, as on a screen. Prints the process's peak resident set (VmHWM)
// and its resident set at the end (VmRSS).

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

#include "OffscreenGame.hpp"
#include "PuzzlePlayer.hpp"
#include "data/Genel.hpp"
#include "puzzle/Oyun.hpp"

namespace zelvuna::bench {
namespace {

// A field of /proc/self/status in kB, or -1.
long StatusKb(const std::string& field) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.starts_with(field + ":")) return std::stol(line.substr(field.size() + 1));
  return -1;
}

int Run(int questions, bool draw, int drawEvery) {
  long before = StatusKb("VmHWM");
  auto t0 = std::chrono::steady_clock::now();
  OffscreenGame g(HeadlessOptions{}, draw);
  g.DrawEvery(static_cast<uint64_t>(drawEvery));
  if (!g.Ready()) {
    std::cerr << "peak_memory: the game could not start\n";
    return 1;
  }
  PuzzlePlayer player(g.Game());
  if (!player.StartPlaying()) {
    std::cerr << "peak_memory: the game screen could not be opened\n";
    return 1;
  }
  std::cout << "peak RSS on the game screen: " << StatusKb("VmHWM") << " kB\n";
  int cards = 0;
  for (int i = 0; i < questions; ++i) {
    if (i == 1 || i == 10 || i == 25)
      std::cout << "peak RSS after " << i << " questions: " << StatusKb("VmHWM") << " kB\n";
    cards += player.Puzzle().KartPaneliAcikMi() ? 1 : 0;
    if (!player.SolveAndWait()) {
      std::cerr << "peak_memory: question " << i << " (" << player.Puzzle().sKelime << ") could not be solved\n";
      return 1;
    }
  }
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  Genel& genel = g.Game().GetGenel();
  std::cout << "rendering: "
            << (draw ? "offscreen SDL software, 1080x2220, one frame in " + std::to_string(drawEvery)
                     : std::string("none (logic only)"))
            << "\n"
            << "questions solved: " << genel.VeriGet("soru") << " (asked for " << questions
            << "), cards opened: " << cards << ", frames: " << g.Game().GetGame().GetEngine().FrameCount()
            << " (drawn: " << g.FramesDrawn() << ")\n"
            << "wall time: " << seconds << " s\n"
            << "peak RSS before the game (VmHWM): " << before << " kB\n"
            << "peak RSS (VmHWM): " << StatusKb("VmHWM") << " kB (" << StatusKb("VmHWM") / 1024 << " MiB)\n"
            << "RSS at the end (VmRSS): " << StatusKb("VmRSS") << " kB\n";
  return genel.VeriGet("soru") >= questions ? 0 : 1;
}

}  // namespace
}  // namespace zelvuna::bench

int main(int argc, char** argv) {
  int questions = 50;
  bool draw = true;
  int drawEvery = 4;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--no-render") {
      draw = false;
    } else if (a == "--draw-every" && i + 1 < argc) {
      drawEvery = std::max(1, std::atoi(argv[++i]));
    } else if (a == "--questions" && i + 1 < argc) {
      questions = std::max(0, std::atoi(argv[++i]));
    } else {
      std::cerr << "usage: zelvuna_peak_memory [--questions N] [--draw-every N] [--no-render]\n";
      return 2;
    }
  }
  return zelvuna::bench::Run(questions, draw, drawEvery);
}
