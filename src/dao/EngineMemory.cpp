#include "EngineMemory.h"

#include "HugePages.h"

#include <sqlcipher/sqlite3.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace dao {
namespace {

// Every block starts with its size and its class, so a free needs no search.
struct Header {
    int size;
    int slotClass; // -1: from malloc
    char padding[8];
};
static_assert(sizeof(Header) == 16);

// A cached page is its page plus the engine's page header, a little over 1 KB (the
// encrypted file) or 4 KB (the temporary one). Each 64-byte step has its own free list;
// the page buffers themselves (exactly 1 or 4 KB) and all other sizes go to malloc.
constexpr int kStep = 64;
constexpr int kStepsPerRange = 8;
constexpr std::array<int, 2> kRangeStarts{1024, 4096};

int slotClassOf(int size)
{
    for (size_t r = 0; r < kRangeStarts.size(); ++r) {
        const int over = size - kRangeStarts[r];
        if (over > 0 && over <= kStep * kStepsPerRange)
            return static_cast<int>(r) * kStepsPerRange + (over - 1) / kStep;
    }
    return -1;
}

int slotBytes(int slotClass)
{
    return kRangeStarts[static_cast<size_t>(slotClass / kStepsPerRange)] + (slotClass % kStepsPerRange + 1) * kStep
           + static_cast<int>(sizeof(Header));
}

// The slots are carved from huge-page chunks, kept for reuse while the caches live: a closed
// connection's pages serve the next one. A chunk none of whose slots is in use any more can
// be given back (giveBackFreeChunks).
struct Slots {
    struct Chunk {
        char *begin;
        int carved = 0;
    };

    std::mutex lock;
    std::array<void *, kRangeStarts.size() * kStepsPerRange> free{};
    std::vector<Chunk> chunks; // the last one is carved from
    char *next = nullptr;
    char *end = nullptr;

    static void *nextOf(void *slot)
    {
        void *n;
        std::memcpy(&n, slot, sizeof(void *));
        return n;
    }
    static void setNext(void *slot, void *n) { std::memcpy(slot, &n, sizeof(void *)); }
    // Chunks are allocated whole huge pages, aligned to their size.
    static char *chunkOf(void *slot)
    {
        return reinterpret_cast<char *>(reinterpret_cast<std::uintptr_t>(slot) & ~(hugepages::PageSize - 1));
    }

    void *take(int slotClass)
    {
        const std::lock_guard<std::mutex> guard(lock);
        void *&head = free[static_cast<size_t>(slotClass)];
        if (head) {
            void *slot = head;
            head = nextOf(slot);
            return slot;
        }
        const int bytes = slotBytes(slotClass);
        if (end - next < bytes) {
            char *chunk = nullptr;
            try {
                chunks.reserve(chunks.size() + 1);
                chunk = static_cast<char *>(hugepages::allocate(hugepages::PageSize));
            } catch (const std::bad_alloc &) {
                return nullptr;
            }
            chunks.push_back({chunk});
            next = chunk;
            end = next + hugepages::PageSize;
        }
        void *slot = next;
        next += bytes;
        ++chunks.back().carved;
        return slot;
    }

    void give(void *slot, int slotClass)
    {
        const std::lock_guard<std::mutex> guard(lock);
        void *&head = free[static_cast<size_t>(slotClass)];
        setNext(slot, head);
        head = slot;
    }

    void giveBackFreeChunks()
    {
        const std::lock_guard<std::mutex> guard(lock);
        std::vector<std::pair<char *, int>> freeIn; // chunk, its free slots; sorted by chunk
        freeIn.reserve(chunks.size());
        for (const Chunk &c : chunks)
            freeIn.emplace_back(c.begin, 0);
        std::sort(freeIn.begin(), freeIn.end());
        const auto entryOf = [&freeIn](void *slot) {
            return std::lower_bound(freeIn.begin(), freeIn.end(), std::pair<char *, int>(chunkOf(slot), 0));
        };
        for (void *head : free)
            for (void *slot = head; slot; slot = nextOf(slot))
                ++entryOf(slot)->second;
        std::vector<char *> unused;
        for (const Chunk &c : chunks)
            if (entryOf(c.begin)->second == c.carved)
                unused.push_back(c.begin);
        if (unused.empty())
            return;
        std::sort(unused.begin(), unused.end());
        const auto isUnused = [&unused](void *slot) {
            return std::binary_search(unused.begin(), unused.end(), chunkOf(slot));
        };
        for (void *&head : free) {
            void *kept = nullptr;
            void *last = nullptr;
            for (void *slot = head; slot; slot = nextOf(slot)) {
                if (isUnused(slot))
                    continue;
                if (last)
                    setNext(last, slot);
                else
                    kept = slot;
                last = slot;
            }
            if (last)
                setNext(last, nullptr);
            head = kept;
        }
        if (isUnused(chunks.back().begin)) {
            next = nullptr;
            end = nullptr;
        }
        std::erase_if(chunks, [&isUnused](const Chunk &c) { return isUnused(c.begin); });
        for (char *chunk : unused)
            hugepages::release(chunk);
    }
};

Slots &slots()
{
    // Never destroyed: a connection closed by another static's destructor still frees here.
    static Slots &s = *new Slots;
    return s;
}

void *engineMalloc(int size)
{
    if (size <= 0)
        return nullptr;
    const int slotClass = slotClassOf(size);
    void *block = slotClass < 0 ? std::malloc(sizeof(Header) + static_cast<size_t>(size)) : slots().take(slotClass);
    if (!block)
        return nullptr;
    auto *header = static_cast<Header *>(block);
    header->size = size;
    header->slotClass = slotClass;
    return header + 1;
}

Header *headerOf(void *p)
{
    return static_cast<Header *>(p) - 1;
}

void engineFree(void *p)
{
    if (!p)
        return;
    Header *header = headerOf(p);
    if (header->slotClass < 0)
        std::free(header);
    else
        slots().give(header, header->slotClass);
}

int engineSize(void *p)
{
    return p ? headerOf(p)->size : 0;
}

void *engineRealloc(void *p, int size)
{
    if (!p)
        return engineMalloc(size);
    Header *header = headerOf(p);
    if (header->slotClass >= 0 && slotClassOf(size) == header->slotClass) {
        header->size = size;
        return p;
    }
    if (header->slotClass < 0 && slotClassOf(size) < 0) {
        auto *moved = static_cast<Header *>(std::realloc(header, sizeof(Header) + static_cast<size_t>(size)));
        if (!moved)
            return nullptr;
        moved->size = size;
        return moved + 1;
    }
    void *copy = engineMalloc(size);
    if (!copy)
        return nullptr;
    std::memcpy(copy, p, static_cast<size_t>(std::min(size, header->size)));
    engineFree(p);
    return copy;
}

int engineRoundup(int size)
{
    return (size + 7) & ~7;
}

int engineInit(void *)
{
    return SQLITE_OK;
}

void engineShutdown(void *) {}

// Each connection with the thread that opened it: they run without the engine's own mutex,
// so only that thread may touch one.
struct Connections {
    std::mutex lock;
    std::vector<std::pair<sqlite3 *, std::thread::id>> open;
};

Connections &connections()
{
    static Connections &c = *new Connections;
    return c;
}

} // namespace

void setUpEngineMemory()
{
    static std::once_flag once;
    std::call_once(once, [] {
        static const sqlite3_mem_methods methods{engineMalloc, engineFree,   engineRealloc,  engineSize,
                                                 engineRoundup, engineInit, engineShutdown, nullptr};
        // Refused once the engine has started (by a connection opened elsewhere): it then
        // keeps malloc, which works the same.
        sqlite3_config(SQLITE_CONFIG_MALLOC, &methods);
    });
}

void addConnection(sqlite3 *db)
{
    if (!db)
        return;
    Connections &c = connections();
    const std::lock_guard<std::mutex> guard(c.lock);
    c.open.emplace_back(db, std::this_thread::get_id());
}

void removeConnection(sqlite3 *db)
{
    Connections &c = connections();
    const std::lock_guard<std::mutex> guard(c.lock);
    std::erase_if(c.open, [db](const auto &entry) { return entry.first == db; });
}

void giveMemoryBack()
{
    {
        Connections &c = connections();
        const std::lock_guard<std::mutex> guard(c.lock);
        // Only pages no statement holds; the next query reads them again.
        for (const auto &[db, thread] : c.open) {
            if (thread == std::this_thread::get_id())
                sqlite3_db_release_memory(db);
        }
    }
    slots().giveBackFreeChunks();
#ifdef __GLIBC__
    // Freed blocks of every arena, including those below the top of the heap.
    malloc_trim(0);
#endif
}

} // namespace dao
