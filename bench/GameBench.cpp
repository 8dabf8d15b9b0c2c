// Start-up and content costs of the real game, headless.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include "BenchWords.hpp"
#include "HeadlessGame.hpp"
#include "data/Soru.hpp"
#include "data/Sozluk.hpp"
#include "platform/storage/DiskFileSystem.hpp"

namespace zelvuna {
namespace {

// Reads a file under the source asset root, with 64u << 20 (67,108,864 bytes) as the size limit. A
// failed read gives an empty string, which callers cannot tell from an empty file.
std::string ReadSource(const std::string& name) {
  DiskFileSystem fs;
  auto bytes = fs.ReadAll(SourceAssetRoot() + "/" + name, 64u << 20);
  return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

using bench::GeneratedWordList;

// The world and the game are built inside the loop, so each iteration pays for construction, boot,
// one frame and destruction, with no game object carried over from the iteration before.
void BM_ColdStartToFirstFrame(benchmark::State& state) {
  for (auto _ : state) {
    HeadlessWorld world;
    HeadlessGame game(world);
    game.Boot();
    game.Driver().Frames(1);
    benchmark::DoNotOptimize(game.Driver().FramesRendered());
  }
}
BENCHMARK(BM_ColdStartToFirstFrame)->Unit(benchmark::kMillisecond);

// Members are built in the order declared, so world must stay above game: game is handed a world
// that already exists, and is destroyed before it.
struct Booted {
  HeadlessWorld world;
  HeadlessGame game{world};
  Booted() { game.Boot(); }
};

// Booting happens before the loop, so only the VeriYaz calls are timed, all on the same game.
void BM_VeriYaz(benchmark::State& state) {
  Booted b;
  for (auto _ : state) b.game.GetGenel().VeriYaz();
}
BENCHMARK(BM_VeriYaz)->Unit(benchmark::kMicrosecond);

void BM_VeriOku(benchmark::State& state) {
  Booted b;
  for (auto _ : state) b.game.GetGenel().VeriOku();
}
BENCHMARK(BM_VeriOku)->Unit(benchmark::kMicrosecond);

// The text is read once, ahead of the loop, which keeps the disk out of the timing.
void BM_ReadTurkishWordList(benchmark::State& state) {
  std::string text = ReadSource("content/tr/sozluk.json");
  for (auto _ : state) {
    std::string err;
    auto s = Sozluk::Coz(text, err);
    benchmark::DoNotOptimize(s);
  }
  // Every iteration parses the whole text, so iterations times its size gives the bytes per second
  // reported.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ReadTurkishWordList)->Unit(benchmark::kMillisecond);

void BM_ReadTurkishQuestions(benchmark::State& state) {
  std::string text = ReadSource("content/tr/sorular.json");
  for (auto _ : state) {
    std::string err;
    auto s = Soru::Coz(text, err);
    benchmark::DoNotOptimize(s);
  }
}
BENCHMARK(BM_ReadTurkishQuestions)->Unit(benchmark::kMillisecond);

void BM_ReadGeneratedWordList100k(benchmark::State& state) {
  std::string text = GeneratedWordList();
  for (auto _ : state) {
    std::string err;
    auto s = Sozluk::Coz(text, err);
    benchmark::DoNotOptimize(s);
  }
}
BENCHMARK(BM_ReadGeneratedWordList100k)->Unit(benchmark::kMillisecond);

// The binary form laid over its bytes, checked against its JSON (the hash of the whole text is most
// of it): what a start costs for the dictionary when the build made the binary.
void BM_OpenWordListBinary(benchmark::State& state) {
  const std::string json = state.range(0) == 0 ? ReadSource("content/tr/sozluk.json") : GeneratedWordList();
  std::string err;
  auto bytes = std::make_shared<std::vector<uint8_t>>(Sozluk::Coz(json, err)->IkiliBicim(json));
  const FileBytes file{*bytes, bytes};
  for (auto _ : state) {
    auto s = Sozluk::IkiliAc(file, json, err);
    if (!s) state.SkipWithError(err.c_str());
    benchmark::DoNotOptimize(s);
  }
  state.SetLabel(state.range(0) == 0 ? "Turkish" : "100,000 words");
}
BENCHMARK(BM_OpenWordListBinary)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Lookups cost the same whatever the list's size.
void BM_Lookup(benchmark::State& state) {
  std::string err;
  // Argument 0 builds the three-word list and argument 1 the generated one. The result is
  // dereferenced at once, so both texts must parse.
  Sozluk s = *Sozluk::Coz(
      state.range(0) == 0 ? std::string(R"({"harf5":["KALEM","KİTAP","DEFTER"]})") : GeneratedWordList(), err);
  const std::string probes[] = {"KALEM", "ZZZZZ", "ÇĞİŞÖ", "ABC"};
  size_t i = 0;
  // i++ % 4 walks the probes in turn (0, 1, 2, 3, 0, ...), so the reported time is a mean over the
  // four words.
  for (auto _ : state) benchmark::DoNotOptimize(s.GecerliMi(probes[i++ % 4]));
}
BENCHMARK(BM_Lookup)->Arg(0)->Arg(1)->Unit(benchmark::kNanosecond);

}  // namespace
}  // namespace zelvuna

namespace zelvuna {
namespace {

// What VeriYaz adds on a real disk: one atomic replace of the save (write, fsync, rename, fsync dir).
void BM_SaveFileAtomicWriteOnDisk(benchmark::State& state) {
  DiskFileSystem fs;
  // The process id in the name keeps benchmark processes running at the same time from replacing
  // each other's file.
  std::string dir = "/tmp/zelvuna-bench-" + std::to_string(::getpid());
  fs.MakeDirectories(dir);
  std::vector<uint8_t> bytes(1700, 7);
  for (auto _ : state) fs.WriteAtomic(dir + "/zlvveri.json", bytes);
  fs.Remove(dir + "/zlvveri.json");
}
BENCHMARK(BM_SaveFileAtomicWriteOnDisk)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zelvuna
