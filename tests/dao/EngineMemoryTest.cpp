#include "dao/EngineMemory.h"

#include <sqlcipher/sqlite3.h>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Blocks of a cached page's size, each filled with its own byte.
struct Block {
    unsigned char *data;
    unsigned char mark;
};

bool intact(const Block &b)
{
    for (int i = 0; i < 1100; ++i)
        if (b.data[i] != b.mark)
            return false;
    return true;
}

Block take(unsigned char mark)
{
    auto *data = static_cast<unsigned char *>(sqlite3_malloc(1100));
    std::memset(data, mark, 1100);
    return {data, mark};
}

} // namespace

// Giving back the chunks that hold no block must leave every block still in use whole and
// hand out no slot twice; under the address sanitizer a freed chunk left on a free list
// shows as a use after free.
TEST(EngineMemoryTest, ChunksWithoutBlocksGoBackAndTheRestStayUsable)
{
    dao::setUpEngineMemory();
    // Five thousand blocks span three chunks; the first half is freed whole, the second
    // half every other one, so some chunks are empty and one is half used.
    std::vector<Block> kept;
    std::vector<Block> all;
    for (int i = 0; i < 5000; ++i)
        all.push_back(take(static_cast<unsigned char>(i % 251)));
    for (int i = 0; i < 5000; ++i) {
        if (i >= 2500 && i % 2 == 0)
            kept.push_back(all[static_cast<size_t>(i)]);
        else
            sqlite3_free(all[static_cast<size_t>(i)].data);
    }
    dao::giveMemoryBack();
    for (int i = 0; i < 5000; ++i)
        kept.push_back(take(static_cast<unsigned char>(250 - i % 251)));
    dao::giveMemoryBack();
    for (const Block &b : kept)
        EXPECT_TRUE(intact(b));
    for (const Block &b : kept)
        sqlite3_free(b.data);
    dao::giveMemoryBack();
}
