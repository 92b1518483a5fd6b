#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <set>
#include <vector>

#include "host/rtl/blockpool.h"

namespace {

using host::TBlockPool;

// Blocks from several chunks are distinct, aligned, hold what is written
// into them through any order of freeing, and every chunk but one goes
// back once its blocks are all freed; a freed block is handed out again.
TEST(BlockPool, BlocksStayApartAndEmptyChunksGoBack) {
  for (size_t size : {8u, 24u, 128u, 500u}) {
    SCOPED_TRACE(size);
    TBlockPool pool(size);
    const size_t perChunk = TBlockPool::kChunkBytes / pool.BlockBytes();
    const size_t n = perChunk * 5 + 3;
    std::vector<unsigned char*> blocks;
    for (size_t i = 0; i < n; ++i) {
      auto* p = static_cast<unsigned char*>(pool.Allocate());
      ASSERT_EQ(reinterpret_cast<std::uintptr_t>(p) % 8, 0u);
      std::memset(p, static_cast<int>(i & 0xFF), size);
      blocks.push_back(p);
    }
    EXPECT_GE(pool.Chunks(), 6u);
    std::set<unsigned char*> distinct(blocks.begin(), blocks.end());
    EXPECT_EQ(distinct.size(), n);
    std::vector<size_t> order(n);
    for (size_t i = 0; i < n; ++i) order[i] = i;
    std::shuffle(order.begin(), order.end(), std::mt19937(7));
    // Half freed in a random order: the rest keep their bytes.
    for (size_t k = 0; k < n / 2; ++k) {
      TBlockPool::Free(blocks[order[k]]);
      blocks[order[k]] = nullptr;
    }
    for (size_t i = 0; i < n; ++i)
      if (blocks[i])
        for (size_t b = 0; b < size; ++b) ASSERT_EQ(blocks[i][b], static_cast<unsigned char>(i & 0xFF));
    // Taken again: the freed room is used before new chunks are made.
    const size_t chunks = pool.Chunks();
    std::vector<void*> again;
    for (size_t k = 0; k < n / 2; ++k) again.push_back(pool.Allocate());
    EXPECT_EQ(pool.Chunks(), chunks);
    for (void* p : again) TBlockPool::Free(p);
    for (unsigned char* p : blocks)
      if (p) TBlockPool::Free(p);
    EXPECT_EQ(pool.Chunks(), 1u) << "empty chunks go back to the system";
  }
}

struct TSmall : host::TPooled<TSmall> {
  virtual ~TSmall() = default;
  int A = 1;
};
struct TLarger : TSmall {
  char More[64] = {};
};

// A derived class of another size takes the ordinary heap, and is freed
// there; the class's own objects come from its pool.
TEST(BlockPool, PooledClassesFreeDerivedObjectsWhereTheyCameFrom) {
  std::vector<TSmall*> objects;
  for (int i = 0; i < 1000; ++i) objects.push_back(i % 3 ? static_cast<TSmall*>(new TLarger) : new TSmall);
  for (TSmall* o : objects) EXPECT_EQ(o->A, 1);
  for (TSmall* o : objects) delete o;
  if (host::PoolsEnabled()) EXPECT_EQ(TSmall::Pool().Chunks(), 1u);
}

}  // namespace
