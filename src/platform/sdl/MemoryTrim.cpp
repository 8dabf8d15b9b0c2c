/*
 * Adds up freed bytes in one process-wide counter; once it reaches 8 MiB, the next trim zeroes it
 * first.
 */
#include "platform/sdl/MemoryTrim.hpp"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace zelvuna {

namespace {

constexpr size_t kTrimAfterBytes = 8u << 20;
size_t freed = 0;

}  // namespace

void NoteFreedPixels(size_t bytes) { freed += bytes; }

void TrimFreedMemory() {
  if (freed < kTrimAfterBytes) return;
  freed = 0;
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

}  // namespace zelvuna
