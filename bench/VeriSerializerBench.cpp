// Serialising and parsing one player record: the work of every VeriYaz and of VeriOku.

#include <benchmark/benchmark.h>

#include "data/VeriSerializer.hpp"

namespace zelvuna {
namespace {

// A record well into the game: both languages in use, a question's worth of extra words.
Veri Dolu() {
  Veri v;
  v.kart = -81;
  v.jeton = -5001;
  v.satis = 2500;
  v.dakika = 1234;
  v.dilNo = 1;
  v.fotoPerde = 37.5f;
  v.oyuncuID = "AbCdEfGhIjK";
  v.soru[0] = -401, v.soru[1] = -273;
  v.sandik[0] = -121, v.sandik[1] = -61;
  v.extKelime[0] = "sandık,ağaç,kılıç,çiçek,güneş";
  v.extKelime[1] = "tree,house,garden";
  v.ekHarfler[0] = "ĞŞ";
  v.ekHarfler[1] = "QX";
  return v;
}

void BM_VeriSerilestir(benchmark::State& state) {
  const Veri v = Dolu();
  for (auto _ : state) {
    std::vector<uint8_t> bytes = VeriSerilestir(v);
    benchmark::DoNotOptimize(bytes.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(VeriSerilestir(v).size()));
}
BENCHMARK(BM_VeriSerilestir);

void BM_VeriCoz(benchmark::State& state) {
  const std::vector<uint8_t> bytes = VeriSerilestir(Dolu());
  for (auto _ : state) {
    VeriOkumaSonucu r = VeriCoz(bytes);
    benchmark::DoNotOptimize(r.veri);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_VeriCoz);

}  // namespace
}  // namespace zelvuna
