// The save-file reader on arbitrary bytes: it must return a record or a one-line error, and a
// record it returns must survive our writer unchanged.

#include <bit>
#include <cstddef>
#include <cstdint>

#include "data/VeriSerializer.hpp"

namespace {

bool Same(const zelvuna::Veri& a, const zelvuna::Veri& b) {
  zelvuna::Veri x = a, y = b;
  x.fotoPerde = y.fotoPerde = 0;  // compared by bits below: NaN is not equal to itself
  return x == y && std::bit_cast<uint32_t>(a.fotoPerde) == std::bit_cast<uint32_t>(b.fotoPerde);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const zelvuna::VeriOkumaSonucu r = zelvuna::VeriCoz(std::span(data, size));
  if (!r.veri) {
    if (r.hata.empty() || r.hata.find('\n') != std::string::npos) __builtin_trap();
    return 0;
  }
  const std::vector<uint8_t> written = zelvuna::VeriSerilestir(*r.veri);
  // A graph that shares its arrays can be smaller than our writing of it; only such a record may
  // come out larger than the reader accepts.
  if (written.size() > zelvuna::kVeriDosyaAzami) return 0;
  const zelvuna::VeriOkumaSonucu again = zelvuna::VeriCoz(written);
  if (!again.veri || !Same(*again.veri, *r.veri)) __builtin_trap();
  return 0;
}
