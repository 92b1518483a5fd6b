#include "host/rtl/blockpool.h"

#include <cstdint>
#include <new>

#include <sys/mman.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define LORVIND_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define LORVIND_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define LORVIND_POISON(p, n) ((void)(p), (void)(n))
#define LORVIND_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace host {

// The chunk's header; its blocks follow. A freed block holds the link to
// the next free block of its chunk; blocks never handed out yet lie past
// Bumped and are not linked at all.
struct TBlockPool::TChunk {
  TBlockPool* Pool;
  TChunk* Prev;
  TChunk* Next;
  void* Free;
  std::uint32_t Live, Bumped, Capacity;
  bool Listed;
};

namespace {
struct TGuardRef {
  std::atomic_flag& F;
  explicit TGuardRef(std::atomic_flag& f) : F(f) {
    while (F.test_and_set(std::memory_order_acquire)) {
    }
  }
  ~TGuardRef() { F.clear(std::memory_order_release); }
};

// Chunks are mapped from the system 32 at a time, aligned to their size,
// and each is unmapped on its own when empty (pages never touched cost
// nothing). malloc's aligned blocks were no good: each left a gap beside it
// in the heap, and its search for an aligned place grew slow once the heap
// was full of freed rows.
constexpr std::size_t kMapChunks = 32;
char* gFresh = nullptr;
std::size_t gFreshLeft = 0;

void* MapChunk() {
  const std::size_t n = TBlockPool::kChunkBytes;
  if (gFreshLeft == 0) {
    const std::size_t want = n * kMapChunks, got = want + n;
    void* m = ::mmap(nullptr, got, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (m == MAP_FAILED) throw std::bad_alloc();
    const auto a = reinterpret_cast<std::uintptr_t>(m);
    const std::uintptr_t aligned = (a + n - 1) & ~(n - 1);
    if (aligned > a) ::munmap(m, aligned - a);
    if (aligned + want < a + got) ::munmap(reinterpret_cast<void*>(aligned + want), a + got - aligned - want);
    gFresh = reinterpret_cast<char*>(aligned);
    gFreshLeft = kMapChunks;
  }
  void* c = gFresh;
  gFresh += n;
  --gFreshLeft;
  return c;
}

void UnmapChunk(void* c) { ::munmap(c, TBlockPool::kChunkBytes); }

// Empty chunks are kept a while for any pool to take: a pass that frees the
// rows of one width while it makes rows of another (a column put into every
// row) would otherwise hand chunks back and fault fresh pages in for each.
constexpr int kKeptChunks = 256;   // 16 MiB
std::atomic_flag gKeptLock = ATOMIC_FLAG_INIT;
void* gKept[kKeptChunks];
int gKeptCount = 0;

void* TakeChunk() {
  TGuardRef guard(gKeptLock);
  if (gKeptCount > 0) return gKept[--gKeptCount];
  return MapChunk();
}

void GiveChunk(void* c) {
  {
    TGuardRef guard(gKeptLock);
    if (gKeptCount < kKeptChunks) {
      gKept[gKeptCount++] = c;
      return;
    }
  }
  UnmapChunk(c);
}

constexpr std::size_t kHeader = (sizeof(void*) * 8 + 15) / 16 * 16;
static_assert(kHeader >= sizeof(void*) * 4 + 16, "the chunk header fits");

using TGuard = TGuardRef;
}  // namespace

TBlockPool::TBlockPool(std::size_t blockBytes)
    : FBlock((blockBytes < sizeof(void*) ? sizeof(void*) : blockBytes + 7) / 8 * 8) {
  FLock.clear();
}

void TBlockPool::Link(TChunk* c) {
  c->Prev = nullptr;
  c->Next = FPartial;
  if (FPartial) FPartial->Prev = c;
  FPartial = c;
  c->Listed = true;
}

void TBlockPool::Unlink(TChunk* c) {
  if (c->Prev) c->Prev->Next = c->Next;
  else FPartial = c->Next;
  if (c->Next) c->Next->Prev = c->Prev;
  c->Prev = c->Next = nullptr;
  c->Listed = false;
}

void* TBlockPool::Allocate() {
  TGuard guard(FLock);
  TChunk* c = FPartial;
  if (!c) {
    c = static_cast<TChunk*>(TakeChunk());
    c->Pool = this;
    c->Free = nullptr;
    c->Live = c->Bumped = 0;
    c->Capacity = static_cast<std::uint32_t>((kChunkBytes - kHeader) / FBlock);
    LORVIND_POISON(reinterpret_cast<char*>(c) + kHeader, kChunkBytes - kHeader);
    Link(c);
    ++FChunks;
  }
  void* p;
  if (c->Free) {
    p = c->Free;
    LORVIND_UNPOISON(p, FBlock);
    c->Free = *static_cast<void**>(p);
  } else {
    p = reinterpret_cast<char*>(c) + kHeader + static_cast<std::size_t>(c->Bumped) * FBlock;
    LORVIND_UNPOISON(p, FBlock);
    ++c->Bumped;
  }
  ++c->Live;
  if (!c->Free && c->Bumped == c->Capacity) Unlink(c);
  return p;
}

void TBlockPool::Free(void* p) {
  auto* c = reinterpret_cast<TChunk*>(reinterpret_cast<std::uintptr_t>(p) & ~(kChunkBytes - 1));
  c->Pool->Release(c, p);
}

void TBlockPool::Release(TChunk* c, void* p) {
  TGuard guard(FLock);
  *static_cast<void**>(p) = c->Free;
  c->Free = p;
  LORVIND_POISON(p, FBlock);
  if (--c->Live == 0) {
    // An empty chunk goes back, unless no other chunk has room: a pool
    // that takes and frees one block at a time keeps its chunk.
    if (c->Listed) Unlink(c);
    if (FPartial) {
      LORVIND_UNPOISON(c, kChunkBytes);
      GiveChunk(c);
      --FChunks;
      return;
    }
  }
  if (!c->Listed) Link(c);
}

}  // namespace host
