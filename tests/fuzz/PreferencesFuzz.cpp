// The preferences reader on arbitrary file contents: it must load the file or keep it aside, and
// what it loads must come back unchanged after a write and a fresh load.

#include <bit>
#include <cstddef>
#include <cstdint>

#include "platform/headless/MemoryFileSystem.hpp"
#include "platform/storage/PreferenceStore.hpp"
#include "storage/PreferenceEquality.hpp"

namespace {

constexpr const char* kPath = "/data/prefs.json";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zelvuna::MemoryFileSystem fs;
  zelvuna::Log log;
  fs.Put(kPath, std::string_view(reinterpret_cast<const char*>(data), size));
  zelvuna::PreferenceStore store(fs, kPath, log);
  if (!fs.Exists(kPath)) {
    // Kept aside: the store is empty and the bytes are kept whole.
    if (!store.Entries().empty() || fs.Files().size() != 1 || fs.Files().begin()->second.size() != size) {
      __builtin_trap();
    }
    return 0;
  }
  const std::string probe = "\x01probe";
  const bool had = store.HasKey(probe);
  store.SetString(probe, "x");  // makes the store write itself
  if (!had) store.DeleteKey(probe);
  if (!store.Flush()) __builtin_trap();
  zelvuna::PreferenceStore again(fs, kPath, log);
  if (!zelvuna::test::SameEntries(store, again) || !fs.Exists(kPath)) __builtin_trap();
  return 0;
}
