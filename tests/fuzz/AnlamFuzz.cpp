// The meanings-file reader on arbitrary text: it returns a record or a reason, and every lookup in
// a record it returns ends (a pointer is followed once) without failing.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "data/Anlam.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string err;
  auto a = zelvuna::Anlam::Coz(text, err);
  if (!a) {
    if (err.empty()) __builtin_trap();
    return 0;
  }
  // Every word and meaning of the input as a lookup key, and the lemma of each hit in lower case.
  for (size_t i = 0; i + 1 < size; ++i) {
    if (data[i] != '"') continue;
    size_t end = text.find('"', i + 1);
    if (end == std::string_view::npos) break;
    if (auto m = a->Bul(text.substr(i + 1, end - i - 1))) (void)zelvuna::KucukYaz(m->kok, 0);
    i = end;
  }
  return 0;
}
