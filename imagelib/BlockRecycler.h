#pragma once
// Large pixel buffers given back are kept for the next ones. A render reads
// frame after frame of one size, and each frame passes through a few buffers
// of the same few sizes (read, conversions, resize, flop); fresh memory costs
// a page fault for every page on first touch, more than the work done on it.
// A handful of blocks are kept, the oldest returned to the heap first.
// Sanitizer builds keep nothing, so that a use after release still shows.
#include <cstddef>

namespace pixio {

// A kept block of at least bytes bytes and not much more, or null.
void* TakeRecycledBlock(size_t bytes);
// Keeps a block the caller gives back (from malloc); false when it is too
// small to be worth keeping, and the caller frees it.
bool RecycleBlock(void* block);

}  // namespace pixio
