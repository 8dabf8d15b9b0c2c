// The message-board document on arbitrary bytes: reading it never fails, a body it accepts has all
// its fields within bounds, and the link check takes any text.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/engine/WebAddress.hpp"
#include "shell/MesajBelgesi.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zelvuna;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  (void)IsOpenableWebAddress(text);
  // The document as downloaded, and the same bytes taken as a body straight away.
  BelgeGovdesi belge = GovdeAyir(text);
  if (belge.durum == GovdeDurumu::Tamam && belge.govde.size() >= size) __builtin_trap();
  for (std::string_view govde : {std::string_view(belge.govde), text}) {
    MesajAlanlari m = AlanlariAyir(govde);
    if (m.durum != AlanDurumu::Tamam) {
      if (!m.alanlar.empty()) __builtin_trap();
      continue;
    }
    if (m.alanlar.size() != kMesajAlanSayisi) __builtin_trap();
    for (size_t i : {2, 3, 4, 5})
      if (MesajHarfSayisi(m.alanlar[i]) > kMesajAlanAzamiHarf) __builtin_trap();
    if (MesajSayisi(m.alanlar[1]) != m.mesajNo) __builtin_trap();
    (void)IsOpenableWebAddress(m.alanlar[6]);
  }
  return 0;
}
