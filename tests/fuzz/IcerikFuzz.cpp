// The content-file readers (word lists, questions) on arbitrary text: they return a record or a
// reason, and the lookups of a record they return never fail.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "data/Soru.hpp"
#include "data/Sozluk.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string err;
  if (auto s = zelvuna::Sozluk::Coz(text, err)) {
    for (const auto& w : s->harf5) {
      (void)s->GecerliMi(w);
      (void)s->SapkaBul(w);
      (void)s->YanlisBul(w);
    }
  } else if (err.empty()) {
    __builtin_trap();
  }
  err.clear();
  if (auto q = zelvuna::Soru::Coz(text, err)) {
    if (q->Sayi() * 2 > static_cast<int>(q->liste.size())) __builtin_trap();
  } else if (err.empty()) {
    __builtin_trap();
  }
  return 0;
}
