#pragma once

// Keeps the C library's heap small over a long session. Both are no-ops where the C library
// offers no such controls.

// Before any thread starts:
// - at most two heap arenas. By default every thread that allocates while another holds the
//   heap gets an arena of its own, each keeping its own freed blocks; a player's few busy
//   threads do not need them.
// - blocks of 256 KiB and more always get pages of their own, handed back when freed. By
//   default that threshold rises to the largest block freed so far, and a track's large
//   buffers then land among long-lived small blocks, leaving holes the heap never returns.
void configureHeap();

// Hands the pages of freed heap blocks back to the system. The allocator keeps them for reuse,
// so after a burst of short-lived allocations (a closed track) a long session would otherwise
// hold on to memory it no longer uses.
void releaseFreedMemory();
