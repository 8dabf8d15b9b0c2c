#pragma once
// Gives memory back to the system once enough large pixel buffers have been freed. Pictures, their
// copies and texts come and go by the megabyte; the C library keeps what they leave in the middle of
// its heap, so without this the process's resident size creeps up over a session far beyond what it
// holds.

#include <cstddef>

namespace zelvuna {

// `bytes` of pixels have been freed.
void NoteFreedPixels(size_t bytes);
// Hands freed memory back when enough has been noted since the last time (cheap otherwise).
void TrimFreedMemory();

}  // namespace zelvuna
