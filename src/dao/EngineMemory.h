#pragma once

struct sqlite3;

namespace dao {

// Gives the engine its memory before its first use: the blocks of its page caches come
// from huge pages and are kept for reuse, everything else from malloc. A sweep over a
// large register fills a 64 MB cache with a fresh 1 KB page at each read, and faulting
// those in 4 KB at a time cost a sixth of the sweep. Later calls do nothing.
void setUpEngineMemory();

// The connections whose caches giveMemoryBack empties: each from its opening to its close.
void addConnection(sqlite3 *db);
void removeConnection(sqlite3 *db);

// After a maintenance operation or a large result let go, so that the program's resident
// size returns near what it was before: the cached pages of the calling thread's
// connections (another thread's are not ours to touch), the engine's huge pages that hold
// none any more, and the heap's free memory go back to the system.
void giveMemoryBack();

} // namespace dao
