// The content-file readers (word lists, questions, the word list's binary form) on arbitrary bytes:
// they return a record or a reason, and the lookups of a record they return never fail.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "data/IcerikOzet.hpp"
#include "data/Soru.hpp"
#include "data/Sozluk.hpp"

namespace {

void Lookups(const zelvuna::Sozluk& s) {
  for (const auto* liste : {&s.harf5, &s.harfSapkaAtilmis, &s.yanlisKelimeler})
    for (std::string_view w : *liste) {
      (void)s.GecerliMi(w);
      (void)s.SapkaBul(w);
      (void)s.YanlisBul(w);
      (void)s.AyipMi(w);
    }
}

// The bytes as a binary word list made from the empty text, so that its lists are read.
void AsBinary(const uint8_t* data, size_t size) {
  if (size < 32) return;
  auto bytes = std::make_shared<std::vector<uint8_t>>(data, data + size);
  zelvuna::Yaz64(bytes->data() + 16, 0);
  zelvuna::Yaz64(bytes->data() + 24, zelvuna::IcerikOzet(std::string_view()));
  std::string err;
  if (auto s = zelvuna::Sozluk::IkiliAc(zelvuna::FileBytes{*bytes, bytes}, std::string_view(), err))
    Lookups(*s);
  else if (err.empty())
    __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string err;
  if (auto s = zelvuna::Sozluk::Coz(text, err)) {
    Lookups(*s);
    // What the build would write from it reads back the same.
    auto bytes = std::make_shared<std::vector<uint8_t>>(s->IkiliBicim(text));
    auto b = zelvuna::Sozluk::IkiliAc(zelvuna::FileBytes{*bytes, bytes}, text, err);
    if (!b || !(b->harf5 == s->harf5) || !(b->yanlisKelimeler == s->yanlisKelimeler)) __builtin_trap();
  } else if (err.empty()) {
    __builtin_trap();
  }
  err.clear();
  if (auto q = zelvuna::Soru::Coz(text, err)) {
    if (q->Sayi() * 2 > static_cast<int>(q->liste.size())) __builtin_trap();
  } else if (err.empty()) {
    __builtin_trap();
  }
  AsBinary(data, size);
  return 0;
}
