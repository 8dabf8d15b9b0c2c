#pragma once
// Large pixel buffers on the system's large pages. A screen-sized buffer is thousands of fresh 4 KiB
// pages, each a fault into the kernel on its first touch, and a first frame makes a dozen such
// buffers (the target, each picture inflated, decoded and uploaded). Asked for large pages before
// their first touch, they fault a few times instead. Where the system has none, nothing changes.
// When drawing starts, the C library's heap is given the same advice and made to serve blocks up to
// 16 MiB itself, so the buffers a picture leaves behind serve the next picture's pages.

#include <cstddef>

namespace zelvuna {

// Memory from the C library's allocator, advised onto large pages when it is large; freed with free().
void* AllocateLargeBuffer(size_t bytes);

// SDL's own allocations (surfaces, the software renderer's textures) made the same way from now on,
// and the heap tuned as above (once). SDL keeps using the C library's allocator, so what it
// allocated before is freed as ever. Cheap to call again.
void UseLargePagesForSdl();

}  // namespace zelvuna
