#pragma once

// Hands the pages of freed heap blocks back to the system. The allocator keeps them for reuse,
// so after a burst of short-lived allocations (start-up, a closed track) a long session would
// otherwise hold on to memory it no longer uses. A no-op where the C library offers no such
// call.
void releaseFreedMemory();
