#include "support/memory.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <queue>
#include <set>
#include <utility>
#include <vector>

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

// Indexes kept in step with the table, so that a registration or a release finds its entry
// without scanning: each gives the answer a scan from index 0 upward would give.
using Key = std::pair<std::uintptr_t, int>;  // (address, entry index)
std::priority_queue<int, std::vector<int>, std::greater<int>> open_entries;  // MEM_FREE, MEM_UNUSED
std::set<Key> by_address;  // every entry, ordered by address and then by index
std::set<int> odd_entries;  // entries whose state is none of the three known ones

bool is_open(int u) { return u == MEM_FREE || u == MEM_UNUSED; }
bool is_odd(int u) { return u != MEM_FREE && u != MEM_UNUSED && u != MEM_INUSE; }
std::uintptr_t key(const void* p) { return reinterpret_cast<std::uintptr_t>(p); }

void drop_indexes() {
  open_entries = {};
  by_address.clear();
  odd_entries.clear();
}

// Index of the first entry holding address p, or chunkm if none.
int first_with(const void* p) {
  const auto it = by_address.lower_bound({key(p), -1});
  return it != by_address.end() && it->first == key(p) ? it->second : chunkm;
}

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
    drop_indexes();
    return false;
  }
  chunk = static_cast<_chunk_*>(grown);
  for (int i = chunkm; i < want; i++) {
    chunk[i] = _chunk_{nullptr, 0, MEM_UNUSED, {}};
    open_entries.push(i);
    by_address.insert({key(nullptr), i});
  }
  chunkm = want;
  return true;
}

void take_entry(int i, void* p, int s, const char* d, int u) {
  if (u == MEM_FREE) {
    if (vb > 0) trace("%s: ### chunk %08X already marked FREE ###\n", "NewChunk", addr_hex(p));
    return;
  }
  _chunk_& c = chunk[i];
  if (is_open(c.u) && !is_open(u)) open_entries.pop();  // an open entry is taken only when first
  if (!is_open(c.u) && is_open(u)) open_entries.push(i);
  if (is_odd(c.u)) odd_entries.erase(i);
  if (is_odd(u)) odd_entries.insert(i);
  if (c.p != p) {
    auto node = by_address.extract({key(c.p), i});
    node.value() = {key(p), i};
    by_address.insert(std::move(node));
  }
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

// The scan from index 0 stops at the first entry that is open, that already holds p, or that
// holds no address; an entry of unknown state passed on the way is reported.
void NewChunk(void* p, int s, const char* d, int u) {
  if (vb > 2) trace("%s: %08X s=%d u=%d d=\"%s\" ...\n", "NewChunk", addr_hex(p), s, u, d);
  if (chunks >= chunkm && !grow_table()) return;
  const int open = open_entries.empty() ? chunkm : open_entries.top();
  const int stop = std::min({open, first_with(p), first_with(nullptr)});
  if (vb > 0)
    for (auto it = odd_entries.begin(); it != odd_entries.end() && *it <= stop; ++it)
      trace("%s: ### MEM_type %d unknown, treated as MEM_INUSE ###\n", "NewChunk", chunk[*it].u);
  if (stop == chunkm) {
    if (vb > 0) trace("%s: ### AWK!! Ran off end of chunk list ###\n", "NewChunk");
  } else if (!is_open(chunk[stop].u) && chunk[stop].p == p) {
    if (vb > 0) trace("%s: ### chunk %08X already marked INUSE ###\n", "NewChunk", addr_hex(p));
  } else {
    take_entry(stop, p, s, d, u);
  }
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
  const int i = first_with(p);
  return i < chunkm ? i : -1;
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
  open_entries.push(i);
  std::free(static_cast<char*>(p) - SLACK);
}
