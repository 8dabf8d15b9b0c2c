#include "platform/sdl/LargePages.hpp"

#include <SDL.h>
#include <sys/mman.h>

#if defined(__GLIBC__)
#include <malloc.h>
#include <unistd.h>
#endif

#include <cstdint>
#include <cstdlib>

namespace zelvuna {

namespace {

constexpr size_t kLargePage = size_t{2} << 20;
// Below this a buffer would hold no whole large page often enough to be worth the call.
constexpr size_t kLeastAdvised = 2 * kLargePage;

// The whole large pages inside [p, p + bytes). The C library gives a buffer this large fresh
// pages of its own, untouched but for its first few bytes, so the advice comes before any fault.
void Advise(void* p, size_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  if (!p || bytes < kLeastAdvised) return;
  const auto start = reinterpret_cast<uintptr_t>(p);
  const uintptr_t first = (start + kLargePage - 1) & ~(kLargePage - 1);
  const uintptr_t end = (start + bytes) & ~(kLargePage - 1);
  if (end > first) madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
#else
  (void)p, (void)bytes;
#endif
}

// Blocks below this come from the C library's heap, not mappings of their own: a picture's buffers,
// freed, serve the next picture's without the system mapping and zeroing fresh pages each time.
constexpr size_t kHeapBlocksBelow = size_t{16} << 20;
// The heap grows by this much at once, all of it advised onto large pages when drawing starts.
constexpr size_t kHeapGrowth = size_t{64} << 20;

// The C library's heap on large pages, as far as its first growth: everything a first frame makes
// (pictures, texts, their buffers) lands there. Its later growth is on small pages, as the
// memory given back by TrimFreedMemory is.
void AdviseHeap() {
#if defined(__GLIBC__) && defined(MADV_HUGEPAGE)
  static bool done = false;
  if (done) return;
  done = true;
  mallopt(M_MMAP_THRESHOLD, static_cast<int>(kHeapBlocksBelow));
  mallopt(M_TOP_PAD, static_cast<int>(kHeapGrowth));
  auto* before = static_cast<char*>(sbrk(0));
  void* volatile grow = std::malloc(kLargePage);  // the heap grows now, by its pad (kept, not optimised out)
  auto* after = static_cast<char*>(sbrk(0));
  if (after > before) Advise(before, static_cast<size_t>(after - before));
  std::free(grow);
#endif
}

void* SdlCalloc(size_t count, size_t size) {
  void* p = std::calloc(count, size);
  if (size != 0 && count <= SIZE_MAX / size) Advise(p, count * size);
  return p;
}

void* SdlRealloc(void* p, size_t bytes) { return std::realloc(p, bytes); }

void SdlFree(void* p) { std::free(p); }

}  // namespace

void* AllocateLargeBuffer(size_t bytes) {
  void* p = std::malloc(bytes);
  Advise(p, bytes);
  return p;
}

void UseLargePagesForSdl() {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  SDL_malloc_func current = nullptr;
  SDL_GetMemoryFunctions(&current, nullptr, nullptr, nullptr);
  if (current != AllocateLargeBuffer) SDL_SetMemoryFunctions(AllocateLargeBuffer, SdlCalloc, SdlRealloc, SdlFree);
  AdviseHeap();
#endif
}

}  // namespace zelvuna
