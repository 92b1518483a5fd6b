// Blocks of one size carved from 64 KiB chunks, for the objects a grid makes
// by the million (a row's texts, a cell's property object, a node): malloc's
// per-block word and rounding, and its search through a heap full of blocks
// just freed, cost more than the small objects themselves.
//
// A block's chunk is found from its address (chunks are aligned to their
// size), so freeing needs no size and no header per block. A chunk whose
// last block is freed goes back to the system, so a grid that was large
// leaves nothing held behind once it is cleared.
//
// Under the address sanitizer the users bypass the pools (PoolsEnabled), so
// that a leaked or twice-freed object is still reported where it was made;
// the pool itself is tested directly there.
#pragma once
#include <atomic>
#include <cstddef>

namespace host {

class TBlockPool {
public:
  static constexpr std::size_t kChunkBytes = 64 * 1024;
  // Blocks larger than this are not pooled (too few to a chunk).
  static constexpr std::size_t kMaxBlock = 2048;

  explicit TBlockPool(std::size_t blockBytes);
  TBlockPool(const TBlockPool&) = delete;
  TBlockPool& operator=(const TBlockPool&) = delete;

  std::size_t BlockBytes() const { return FBlock; }
  void* Allocate();
  // p must come from some pool's Allocate.
  static void Free(void* p);
  // Chunks held now, for tests.
  std::size_t Chunks() const { return FChunks; }

private:
  struct TChunk;
  void Release(TChunk* c, void* p);
  void Link(TChunk* c);
  void Unlink(TChunk* c);
  std::size_t FBlock;
  TChunk* FPartial = nullptr;   // chunks with room, the one in use first
  std::size_t FChunks = 0;
  std::atomic_flag FLock;
};

// True when objects are taken from pools (false under the sanitizers).
constexpr bool PoolsEnabled() {
#if defined(__SANITIZE_ADDRESS__)
  return false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  return false;
#else
  return true;
#endif
#else
  return true;
#endif
}

// Class-level new and delete over one pool per class: a derived class of
// another size takes the ordinary heap.
template <class T>
struct TPooled {
  // Never destroyed: an object may be freed after the statics are.
  static TBlockPool& Pool() {
    static TBlockPool* pool = new TBlockPool(sizeof(T));
    return *pool;
  }
  static void* operator new(std::size_t n) {
    if (PoolsEnabled() && n == sizeof(T)) return Pool().Allocate();
    return ::operator new(n);
  }
  static void operator delete(void* p, std::size_t n) {
    if (!p) return;
    if (PoolsEnabled() && n == sizeof(T)) TBlockPool::Free(p);
    else ::operator delete(p);
  }
};

}  // namespace host
