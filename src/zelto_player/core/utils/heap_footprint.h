#pragma once

// Keeps the C library's heap small over a long session. Both are no-ops where the C library
// offers no such controls.

// Before any thread starts: at most two heap arenas. By default every thread that allocates
// while another holds the heap gets an arena of its own, each keeping its own freed blocks;
// a player's few busy threads do not need them.
void capHeapArenas();

// Hands the pages of freed heap blocks back to the system. The allocator keeps them for reuse,
// so after a burst of short-lived allocations (a closed track) a long session would otherwise
// hold on to memory it no longer uses.
void releaseFreedMemory();
