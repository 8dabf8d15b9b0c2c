// The game screen's busiest frames (a 7-letter solve, a 7-letter extra word that fills the chest), and the judgement of
// one word at 100,000 dictionary words beside a linear scan of the same list.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <unordered_set>

#include "BenchWords.hpp"
#include "OffscreenGame.hpp"
#include "PuzzlePlayer.hpp"
#include "data/Genel.hpp"
#include "data/Sozluk.hpp"
#include "puzzle/Harfler.hpp"
#include "puzzle/Oyun.hpp"
#include "puzzle/UcanAtesKod.hpp"

namespace zelvuna::bench {
namespace {

// ---- The busiest frame ----

// The release frame (the word is judged, the solve starts) and the 3 seconds after it at the game's
// 40 frames a second: letter bursts, seven sparks to the boxes and on to the curtain, square bursts,
// squares breaking, the praise.
constexpr int kSolveWindowFrames = 1 + 120;
constexpr int kSolves = 10;
constexpr double kDrawnBeforeDrag = 0.5;

// Questions whose answers have seven letters (the wheel adds a decoy: eight buttons).
HeadlessOptions SevenLetterQuestions() {
  static const char* answers[] = {"KALEMLİ", "BAHÇELİ", "ÇİÇEKLİ", "SALONLU", "KAPILAR", "MASALAR",
                                  "KEDİLER", "ŞİŞELER", "DEFTERİ", "KİTAPLI", "ELMALAR", "KALELER"};
  std::string list = "{\"liste\": [";
  bool first = true;
  for (const char* a : answers) {
    list += std::string(first ? "" : ",") + "\"" + a + "\",\"clue\"";
    first = false;
  }
  HeadlessOptions o;
  o.overlay["content/tr/sorular.json"] = list + "]}";
  o.seed = 7;
  return o;
}

// The benchmarks' argument: logic only, logic and a whole repaint each frame, logic and a repaint
// of what changed.
constexpr int kLogicOnly = 0;
constexpr int kChangesOnly = 2;

// The processor time this thread has used, in seconds: unlike the wall clock, it leaves out the
// time the thread waited for a core (the machine is shared).
double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

struct FrameStats {
  double worst = 0, total = 0, worstWarm = 0, worstCpu = 0, lastCpu = 0;
  int frames = 0, worstAt = 0, mostSparks = 0;

  // One timed frame `s` seconds long, `at` frames into its window; `warm` after the first window.
  void Add(double s, int at, bool warm) {
    total += s;
    if (s > worst) {
      worst = s;
      worstAt = at;
    }
    if (warm) worstWarm = std::max(worstWarm, s);
    worstCpu = std::max(worstCpu, lastCpu);
    ++frames;
  }
  void Report(benchmark::State& state) const {
    state.counters["mean_ms"] = total / frames * 1e3;
    state.counters["worst_ms"] = worst * 1e3;
    // The worst frame's place in its window (0: the release frame).
    state.counters["worst_at_frame"] = worstAt;
    // The worst frame after the first window, once every picture and text has been drawn once.
    state.counters["worst_warm_ms"] = worstWarm * 1e3;
    // The worst frame in processor time: a frame that waited for a core counts only what it ran.
    state.counters["worst_cpu_ms"] = worstCpu * 1e3;
  }
};

// A window's frame, timed by hand: the release that judges the word, or one frame after it.
double TimedFrame(benchmark::State& state, HeadlessDriver& d, bool release, FrameStats& st) {
  const double cpu0 = ThreadSeconds();
  auto t0 = std::chrono::steady_clock::now();
  if (release)
    d.Release();
  else
    d.Frames(1);
  double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  st.lastCpu = ThreadSeconds() - cpu0;
  state.SetIterationTime(s);
  return s;
}

int SparksFlying(const Oyun& o) {
  int n = 0;
  for (const UcanAtesKod* k : o.ucanAtesKodlar) n += k->UcuyorMu() ? 1 : 0;
  return n;
}

// A whole curtain again (a card with every brick left), so each solve breaks the same squares.
void WholeCurtain(Genel& g, Oyun& o) {
  g.veri.fotoPerde = 0;
  o.PerdeKur(g.VeriGet("kart"));
}

// One iteration is one frame (logic, plus the offscreen render with render:1 and render:2), timed by
// hand; the frames between the timed windows (dragging the word, the wait for the next question) are
// not.
void BM_SevenLetterSolveFrame(benchmark::State& state) {
  OffscreenGame g(SevenLetterQuestions(), state.range(0) != kLogicOnly);
  g.RepaintChangesOnly(state.range(0) == kChangesOnly);
  if (!g.Ready()) {
    state.SkipWithError("the game could not start");
    return;
  }
  PuzzlePlayer player(g.Game());
  Genel& genel = g.Game().GetGenel();
  // A returning player: a new player's first card starts partly broken.
  bool ok = player.ChooseTurkish();
  genel.VeriSet("soru", 1, false);
  ok = ok && player.Play();
  if (!ok) {
    state.SkipWithError("the game screen could not be opened");
    return;
  }
  Oyun& o = player.Puzzle();
  HeadlessDriver& d = player.Driver();

  FrameStats st;
  int left = 0, solve = 0;
  for (auto _ : state) {
    if (left == 0) {
      if (solve > 0) {
        // The rest of the solve and the next question's arrival, drawn only at the end (so that
        // what the next window shows first has been drawn before, as on a screen).
        g.PauseDrawing(true);
        d.Seconds(PuzzlePlayer::kSolveSeconds - kSolveWindowFrames * d.FrameSeconds() - kDrawnBeforeDrag);
        g.PauseDrawing(false);
        d.Seconds(kDrawnBeforeDrag);
      }
      WholeCurtain(genel, o);
      if (d.FrameSeconds() != 1.0 / 40) {
        state.SkipWithError("the game no longer runs at 40 frames a second: the window needs a new length");
        return;
      }
      if (HarfleriAyir(o.sKelime).size() != 7 || !player.Drag(o.sKelime)) {
        state.SkipWithError(("not a seven-letter question on a free wheel: " + o.sKelime).c_str());
        return;
      }
      left = kSolveWindowFrames;
      ++solve;
    }
    double s = TimedFrame(state, d, left == kSolveWindowFrames, st);
    st.Add(s, kSolveWindowFrames - left, solve > 1);
    st.mostSparks = std::max(st.mostSparks, SparksFlying(o));
    --left;
  }
  st.Report(state);
  state.counters["solves"] = solve;
  state.counters["most_sparks"] = st.mostSparks;
  state.counters["solved"] = genel.VeriGet("soru") - 1;
}
BENCHMARK(BM_SevenLetterSolveFrame)
    ->ArgName("render")
    ->DenseRange(0, 2)
    ->UseManualTime()
    ->Iterations(kSolveWindowFrames* kSolves)
    ->Unit(benchmark::kMillisecond);

// ---- The busiest extra word ----

// A seven-letter extra word spelled with the chest five points short of full: in the 4 seconds after
// the release the praise bars rise with their bursts, five chest coins fly, the banner slides and the
// chest opening starts. The wheel's answer is a seven-letter word; the extra word uses the same
// letters (a made-up entry of the bench's own word list).
constexpr int kExtraWindowFrames = 1 + 160;
constexpr int kExtraWords = 10;
constexpr const char* kExtraAnswer = "KALEMLİ";
constexpr const char* kExtraWord = "MELİKAL";

HeadlessOptions ExtraWordQuestions() {
  HeadlessOptions o;
  std::string list = "{\"liste\": [";
  for (int i = 0; i < 4; ++i) list += std::string(i ? "," : "") + "\"" + kExtraAnswer + "\",\"clue\"";
  o.overlay["content/tr/sorular.json"] = list + "]}";
  o.overlay["content/tr/sozluk.json"] = std::string(R"({"harf3":[],"harf4":[],"harf5":[],"harf6":[],"harf7":[")") +
                                        kExtraWord +
                                        R"("],"harfSapkaAtilmis":[],"ayipKelimeler":[],"yanlisKelimeler":[]})";
  o.seed = 7;
  return o;
}

// Collects an opened chest and lets its coins land, so the next window starts from a closed chest.
void CloseChest(Oyun& o, HeadlessDriver& d) {
  if (o.SandikPaneliAcikMi()) {
    d.Seconds(3);
    o.SandikOduluAlButon();
  }
  d.Seconds(5);
}

void BM_SevenLetterExtraWordFrame(benchmark::State& state) {
  OffscreenGame g(ExtraWordQuestions(), state.range(0) != kLogicOnly);
  g.RepaintChangesOnly(state.range(0) == kChangesOnly);
  PuzzlePlayer player(g.Game());
  if (!g.Ready() || !player.ChooseTurkish()) {
    state.SkipWithError("the game could not start");
    return;
  }
  Genel& genel = g.Game().GetGenel();
  genel.VeriSet("soru", 6, false);  // past the tutorial: no hand, no intro
  if (!player.Play()) {
    state.SkipWithError("the game screen could not be opened");
    return;
  }
  Oyun& o = player.Puzzle();
  HeadlessDriver& d = player.Driver();
  FrameStats st;
  int left = 0, words = 0, opened = 0;
  for (auto _ : state) {
    if (left == 0) {
      if (words > 0) {
        g.PauseDrawing(true);
        CloseChest(o, d);
        g.PauseDrawing(false);
        d.Seconds(kDrawnBeforeDrag);
      }
      o.ExtraKelimeListesiGuncelle("#Sıfırla");
      genel.VeriSet("sandık", 95, false);
      if (!player.Drag(kExtraWord)) {
        state.SkipWithError("the wheel cannot spell the extra word");
        return;
      }
      left = kExtraWindowFrames;
      ++words;
    }
    double s = TimedFrame(state, d, left == kExtraWindowFrames, st);
    st.Add(s, kExtraWindowFrames - left, words > 1);
    if (--left == 0 && o.SandikPaneliAcikMi()) ++opened;
  }
  st.Report(state);
  state.counters["words"] = words;
  // Windows that ended with the chest open: every one should.
  state.counters["chests_opened"] = opened;
}
BENCHMARK(BM_SevenLetterExtraWordFrame)
    ->ArgName("render")
    ->DenseRange(0, 2)
    ->UseManualTime()
    ->Iterations(kExtraWindowFrames* kExtraWords)
    ->Unit(benchmark::kMillisecond);

// For comparison, a frame of the game screen at rest: a question asked, nothing moving but the
// idle effects. One iteration is one frame.
void BM_GameScreenRestingFrame(benchmark::State& state) {
  OffscreenGame g(SevenLetterQuestions(), state.range(0) != kLogicOnly);
  g.RepaintChangesOnly(state.range(0) == kChangesOnly);
  PuzzlePlayer player(g.Game());
  if (!g.Ready() || !player.StartPlaying()) {
    state.SkipWithError("the game screen could not be opened");
    return;
  }
  player.Driver().Seconds(1);
  for (auto _ : state) player.Driver().Frames(1);
}
BENCHMARK(BM_GameScreenRestingFrame)->ArgName("render")->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// ---- Judging one word at 100,000 words ----

// 64 words of the list, spread over it (every length, front to back), or 64 words of the same
// lengths that are not in it.
std::vector<std::string> Probes(const std::vector<std::string>& words, bool inList) {
  std::vector<std::string> out;
  if (inList) {
    for (size_t i = 0; i < 64; ++i) out.push_back(words[(i * words.size() + words.size() / 2) / 64]);
    return out;
  }
  std::unordered_set<std::string> all(words.begin(), words.end());
  uint32_t state = 777;
  for (int len = 3; out.size() < 64; len = len == 7 ? 3 : len + 1)
    for (std::string& w : MadeUpWords(len, 1, state))
      if (!all.count(w)) out.push_back(std::move(w));
  return out;
}

// How many lookups must have found their word.
size_t Expected(benchmark::State& state) { return state.range(0) ? static_cast<size_t>(state.iterations()) : 0; }

const char* ProbeLabel(benchmark::State& state) { return state.range(0) ? "in the list" : "not in the list"; }

// Sozluk::GecerliMi: the index built at load.
void BM_JudgeWord100kIndexed(benchmark::State& state) {
  std::string err;
  std::optional<Sozluk> s = Sozluk::Coz(GeneratedWordList(), err);
  if (!s) {
    state.SkipWithError(err.c_str());
    return;
  }
  const std::vector<std::string> probes = Probes(GeneratedWords(), state.range(0) != 0);
  size_t i = 0, found = 0;
  for (auto _ : state) {
    bool hit = s->GecerliMi(probes[i++ % probes.size()]);
    found += hit;
    benchmark::DoNotOptimize(hit);
  }
  if (found != Expected(state)) state.SkipWithError("lookups answered wrongly");
  state.SetLabel(ProbeLabel(state));
}
BENCHMARK(BM_JudgeWord100kIndexed)->ArgName("inList")->Arg(1)->Arg(0)->Unit(benchmark::kNanosecond);

// std::find over the same 100,000 words, one list in file order.
void BM_JudgeWord100kLinearScan(benchmark::State& state) {
  const std::vector<std::string> words = GeneratedWords();
  const std::vector<std::string> probes = Probes(words, state.range(0) != 0);
  size_t i = 0, found = 0;
  for (auto _ : state) {
    bool hit = std::find(words.begin(), words.end(), probes[i++ % probes.size()]) != words.end();
    found += hit;
    benchmark::DoNotOptimize(hit);
  }
  if (found != Expected(state)) state.SkipWithError("lookups answered wrongly");
  state.SetLabel(ProbeLabel(state));
}
BENCHMARK(BM_JudgeWord100kLinearScan)->ArgName("inList")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zelvuna::bench
