// src/support/memory.h
/// Tracked memory: every block handed out is entered in a chunk table with its size, state and a
/// short description, so that a second release, the release of a block never handed out, or a
/// double registration is reported instead of corrupting the heap.
#pragma once

constexpr int MEM_UNUSED = 0;  ///< entry never used
constexpr int MEM_FREE = 1;    ///< block released
constexpr int MEM_INUSE = 2;   ///< block handed out

/// One entry of the chunk table.
struct _chunk_ {
  void* p;     ///< the address handed out (64 bytes into the underlying allocation)
  int s;       ///< size of the underlying allocation: the requested size plus 128
  int u;       ///< MEM_UNUSED, MEM_FREE or MEM_INUSE
  char d[16];  ///< description given by the caller, cut to 15 characters
};

extern _chunk_* chunk;  ///< the chunk table, chunkm entries; grows in steps of 100, never released
extern int chunkm;                  ///< entries allocated in chunk (its capacity)
extern int chunks;                  ///< one more than the highest entry index ever filled
extern int chunkt;                  ///< running byte total, shown only in the NewChunk trace

/// The low 32 bits of an address, as the reports print it ("%08X").
unsigned addr_hex(const void* p);

/// A block of at least n bytes described by d, or null when memory is short.
void* Malloc(int n, const char* d);
/// Releases a block from Malloc; a null, unknown or already released block is only reported.
void Free(void* p, const char* d);
/// Index of the first table entry holding address p, whatever its state; -1 if none.
int FindChunk(const void* p, const char* d);
/// Registers block p of size s with description d in state u.
void NewChunk(void* p, int s, const char* d, int u);
