#include "support/memory.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "support/diag.h"
#include "support/printf.h"

_chunk_* chunk = nullptr;
int chunkm = 0;
int chunks = 0;
int chunkt = 0;

unsigned addr_hex(const void* p) {
  return static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(p));
}

namespace {

constexpr int SLACK = 64;        // bytes left free before and after the caller's block
constexpr int CHUNK_STEP = 100;  // entries added each time the table grows

// Makes room for one more entry; false when the table could not grow (it is then dropped).
bool grow_table() {
  const int want = chunkm <= INT_MAX - CHUNK_STEP ? chunkm + CHUNK_STEP : INT_MAX;
  if (vb > 2) trace("%s: Increase chunk table size from %d to %d.\n", "NewChunk", chunkm, want);
  const size_t bytes = sizeof(_chunk_) * static_cast<size_t>(want);
  void* grown = want - chunkm == CHUNK_STEP ? std::realloc(chunk, bytes) : nullptr;
  if (!grown) {
    if (vb > 0)
      trace("%s: ### OUT OF SPACE (can't get %d bytes for chunk list) ###\n", "NewChunk",
            static_cast<int>(std::min<size_t>(bytes, INT_MAX)));
    std::free(chunk);
    chunk = nullptr;
    chunkm = 0;
    chunks = 0;
    return false;
  }
  chunk = static_cast<_chunk_*>(grown);
  for (int i = chunkm; i < want; i++) chunk[i] = _chunk_{nullptr, 0, MEM_UNUSED, {}};
  chunkm = want;
  return true;
}

void take_entry(int i, void* p, int s, const char* d, int u) {
  if (u == MEM_FREE) {
    if (vb > 0) trace("%s: ### chunk %08X already marked FREE ###\n", "NewChunk", addr_hex(p));
    return;
  }
  _chunk_& c = chunk[i];
  c.u = u;
  c.s = s;
  c.p = p;
  std::strncpy(c.d, d, sizeof c.d - 1);
  c.d[sizeof c.d - 1] = '\0';
  chunkt = chunkt > INT_MAX - s ? INT_MAX : chunkt + s;
  if (vb > 2)
    trace("%s: %08X s=%d u=%d d=\"%s\" is chunk %d (total size = %d).\n", "NewChunk", addr_hex(c.p),
          c.s, c.u, c.d, i, chunkt);
  if (i >= chunks) chunks = i + 1;
}

}  // namespace

void NewChunk(void* p, int s, const char* d, int u) {
  if (vb > 2) trace("%s: %08X s=%d u=%d d=\"%s\" ...\n", "NewChunk", addr_hex(p), s, u, d);
  if (chunks >= chunkm && !grow_table()) return;
  for (int i = 0; i < chunkm; i++) {
    const _chunk_& c = chunk[i];
    if (c.u == MEM_FREE || c.u == MEM_UNUSED) {
      take_entry(i, p, s, d, u);
      return;
    }
    if (c.u != MEM_INUSE && vb > 0)
      trace("%s: ### MEM_type %d unknown, treated as MEM_INUSE ###\n", "NewChunk", c.u);
    if (c.p == p) {
      if (vb > 0) trace("%s: ### chunk %08X already marked INUSE ###\n", "NewChunk", addr_hex(p));
      return;
    }
    if (c.p == nullptr) {
      take_entry(i, p, s, d, u);
      return;
    }
  }
  if (vb > 0) trace("%s: ### AWK!! Ran off end of chunk list ###\n", "NewChunk");
}

void* Malloc(int n, const char* d) {
  // A request that cannot carry its slack within an int is out of memory.
  if (n < 0 || n > INT_MAX - 2 * SLACK) {
    if (vb > 2) trace("%s: ### Can't get %d bytes for %s ###\n", "Malloc", n, d);
    return nullptr;
  }
  n += 2 * SLACK;
  if (vb > 2) trace("%s: Get %d bytes for \"%s\"\n", "Malloc", n, d);
  char* base = static_cast<char*>(std::malloc(static_cast<size_t>(n)));
  if (!base) {
    if (vb > 2) trace("%s: ### Can't get %d bytes for %s ###\n", "Malloc", n, d);
    return nullptr;
  }
  void* p = base + SLACK;
  if (vb > 2) trace("%s: %08X %d bytes \"%s\"\n", "Malloc", addr_hex(p), n, d);
  NewChunk(p, n, d, MEM_INUSE);
  return p;
}

int FindChunk(const void* p, const char*) {
  for (int i = 0; i < chunkm; i++)
    if (chunk[i].p == p) return i;
  return -1;
}

void Free(void* p, const char* d) {
  if (!p) {
    if (vb > 0) trace("%s: ### Attempt to free block %08X ###\n", "Free", addr_hex(p));
    return;
  }
  const int i = FindChunk(p, d);
  if (i < 0) {
    if (vb > 0) trace("%s: ### Attempt to free unallocated block %08X ###\n", "Free", addr_hex(p));
    return;
  }
  _chunk_& c = chunk[i];
  if (c.u != MEM_INUSE) {
    if (vb > 0)
      trace("%s: ### Attempt to free block %08X that is not INUSE ###\n", "Free", addr_hex(p));
    return;
  }
  if (vb > 2) trace("%s: %08X \"%s\" is chunk %d\n", "Free", addr_hex(p), d, i);
  c.u = MEM_FREE;
  std::free(static_cast<char*>(p) - SLACK);
}
