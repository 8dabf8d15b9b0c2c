// What the first meaning a player asks for costs: reading the language's meanings file (parse and
// index), and a lookup once it is read.

#include <benchmark/benchmark.h>

#include "HeadlessGame.hpp"
#include "data/Anlam.hpp"
#include "platform/storage/DiskFileSystem.hpp"

namespace zelvuna {
namespace {

std::string MeaningsFile(const char* dil) {
  DiskFileSystem fs;
  auto bytes = fs.ReadAll(SourceAssetRoot() + "/content/" + dil + "/anlamlar.json", 64u << 20);
  return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

void BM_ReadMeanings(benchmark::State& state) {
  const std::string text = MeaningsFile(state.range(0) == 0 ? "tr" : "en");
  for (auto _ : state) {
    std::string err;
    auto a = Anlam::Coz(text, err);
    benchmark::DoNotOptimize(a);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ReadMeanings)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_MeaningLookup(benchmark::State& state) {
  std::string err;
  const Anlam a = *Anlam::Coz(MeaningsFile("tr"), err);
  for (auto _ : state) {
    auto m = a.Bul("EVLERDE");
    benchmark::DoNotOptimize(m);
  }
}
BENCHMARK(BM_MeaningLookup)->Unit(benchmark::kNanosecond);

}  // namespace
}  // namespace zelvuna
