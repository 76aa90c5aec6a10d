/*
 * Checks the allocation table behind Malloc and Free, and the growing text that uses them, through
 * return values, table entries and captured reports. The table is global and outlives a single
 * test, so the tests look up the index of their blocks instead of assuming one, and release the
 * blocks they allocate. The final test applies thousands of random operations both to the real
 * table and to ScanModel, a simple restatement of its rules, and compares the two after every
 * step.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "support/diag.h"
#include "support/memory.h"
#include "support/printf.h"
#include "support/text.h"

namespace {

// Index of the first entry that NewChunk may take for a new block.
int first_open_entry() {
  // An entry is open when it is not in use, or when it is in use but has no address. If none is
  // open the result is chunkm, the index at which a grown table continues.
  for (int i = 0; i < chunkm; i++) {
    const _chunk_& c = chunk[i];
    if (c.u != MEM_INUSE || c.p == nullptr) return i;
  }
  return chunkm;
}

}  // namespace

TEST(TrackedMemory, ZeroBytesGiveADistinctRegisteredBlock) {
  void* a = Malloc(0, "zero");
  void* b = Malloc(0, "zero");
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(a, b);
  const int i = FindChunk(a, "");
  ASSERT_GE(i, 0);
  // The recorded size includes 128 bytes of slack, which is why a request for zero bytes still
  // yields a real block with an address of its own.
  EXPECT_EQ(chunk[i].s, 128);
  EXPECT_EQ(chunk[i].u, MEM_INUSE);
  EXPECT_STREQ(chunk[i].d, "zero");
  Free(a, "zero");
  Free(b, "zero");
  EXPECT_EQ(chunk[i].u, MEM_FREE);
  EXPECT_EQ(chunk[i].p, a);  // a released entry keeps its address
}

// A refused size must leave no entry behind, so the count of entries is compared as well as the
// null result.
TEST(TrackedMemory, SizesBeyondAnIntAreRefused) {
  const int before = chunks;
  EXPECT_EQ(Malloc(-1, "negative"), nullptr);
  EXPECT_EQ(Malloc(INT_MAX, "huge"), nullptr);  // the slack would not fit in an int
  EXPECT_EQ(chunks, before);
}

TEST(TrackedMemory, DescriptionIsCutToFifteenCharacters) {
  void* a = Malloc(8, "a-very-long-description");
  const int i = FindChunk(a, "");
  ASSERT_GE(i, 0);
  EXPECT_STREQ(chunk[i].d, "a-very-long-des");
  Free(a, "");
}

TEST(TrackedMemory, BadReleasesAreReportedAndLeaveTheHeapAlone) {
  char* a = static_cast<char*>(Malloc(16, "twice"));
  Free(a, "twice");
  struct Case {
    void* p;
    std::string report;
  };
  // The first case finds an entry that is already released, since a release keeps the address in
  // the table. Null has a report of its own and is not looked up as an unknown block.
  const Case cases[] = {
      {a, strfmt("Free: ### Attempt to free block %08X that is not INUSE ###\n", addr_hex(a))},
      {nullptr, "Free: ### Attempt to free block 00000000 ###\n"},
  };
  for (const Case& c : cases) {
    testing::internal::CaptureStderr();
    Free(c.p, "bad");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.report);
  }
  // Blocks are found by their exact start address, so a pointer four bytes into one counts as
  // unallocated. The entry of b must stay in use, or the proper release below would fail.
  char* b = static_cast<char*>(Malloc(16, "inner"));
  testing::internal::CaptureStderr();
  Free(b + 4, "inner");
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            strfmt("Free: ### Attempt to free unallocated block %08X ###\n", addr_hex(b + 4)));
  EXPECT_EQ(chunk[FindChunk(b, "")].u, MEM_INUSE);
  Free(b, "inner");
}

TEST(TrackedMemory, ReportsNeedVerbosityAboveZero) {
  const int old = vb;
  vb = 0;
  testing::internal::CaptureStderr();
  Free(nullptr, "quiet");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  // vb is global, and the tests that compare reports need it above zero again.
  vb = old;
}

// The second registration is noticed because the scan meets the entry of a before any open one: a
// took the first open entry, so everything ahead of it is occupied. Size 132 is the original 4
// plus the slack; the 999 is dropped.
TEST(TrackedMemory, DoubleRegistrationKeepsTheEarlierEntry) {
  void* a = Malloc(4, "first");
  const int i = FindChunk(a, "");
  testing::internal::CaptureStderr();
  NewChunk(a, 999, "second", MEM_INUSE);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            strfmt("NewChunk: ### chunk %08X already marked INUSE ###\n", addr_hex(a)));
  EXPECT_EQ(chunk[i].s, 132);
  EXPECT_STREQ(chunk[i].d, "first");
  Free(a, "first");
}

// The refusal comes when the scan reaches an open entry, so the report says "already marked FREE"
// although this address was never registered. Neither the entry nor the count changes.
TEST(TrackedMemory, RegisteringAFreeBlockIsRefused) {
  char probe = 0;
  const int before = chunks;
  testing::internal::CaptureStderr();
  NewChunk(&probe, 1, "free", MEM_FREE);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            strfmt("NewChunk: ### chunk %08X already marked FREE ###\n", addr_hex(&probe)));
  EXPECT_EQ(FindChunk(&probe, ""), -1);
  EXPECT_EQ(chunks, before);
}

TEST(TrackedMemory, TableGrowsByHundredAndKeepsIndexes) {
  std::vector<void*> blocks{Malloc(1, "grow")};  // the table exists from here on
  std::vector<int> index{FindChunk(blocks[0], "")};
  // Read after the first Malloc, because the table may not exist before it. With a capacity of
  // 100, the block that finds all entries taken raises it to 200 and lands at index 100.
  const int cap = chunkm;
  ASSERT_GE(cap, 100);
  // Fill every open entry, then one more: the table must grow once, by 100 entries.
  while (chunkm == cap) {
    blocks.push_back(Malloc(1, "grow"));
    index.push_back(FindChunk(blocks.back(), ""));
  }
  EXPECT_EQ(chunkm, cap + 100);
  EXPECT_EQ(index.back(), cap);
  // Growth may move the table in memory, but callers hold indexes, so each block must still be
  // found where it was first entered.
  for (size_t k = 0; k < blocks.size(); k++) EXPECT_EQ(FindChunk(blocks[k], ""), index[k]);
  for (void* p : blocks) Free(p, "grow");
}

TEST(TrackedMemory, ReleasedEntryIsReusedWhenItIsTheFirstOpenOne) {
  void* a = Malloc(8, "a");
  void* b = Malloc(8, "b");
  Free(a, "a");
  // Worked out before the next Malloc, which takes this very entry. Entry a was the first open one
  // when it was allocated, so after its release it is so again.
  const int expected = first_open_entry();
  void* c = Malloc(8, "c");
  EXPECT_EQ(FindChunk(c, ""), expected);
  Free(b, "b");
  Free(c, "c");
}

// m counts the terminator and l does not: 40 characters need 41 bytes, more than the initial 32,
// and the buffer grows to just that. One more character makes it 42, with no reserve for later
// appends.
TEST(GrowingText, AppendGrowsToExactlyTheNewLength) {
  _TEXT_* tp = nullptr;
  ASSERT_EQ(TextInit(&tp), 1);
  ASSERT_NE(tp, nullptr);
  EXPECT_EQ(tp->l, 0);
  EXPECT_EQ(tp->m, 32);
  const std::string forty(40, 'x');
  EXPECT_EQ(TextAppend(tp, forty.c_str()), 40);
  EXPECT_EQ(tp->l, 40);
  EXPECT_EQ(tp->m, 41);
  EXPECT_EQ(TextAppend(tp, "y"), 41);
  EXPECT_EQ(tp->m, 42);
  EXPECT_EQ(std::string(TextStr(tp)), forty + "y");
  // Buffer and record are separate blocks. The buffer goes first, since its address is read from
  // the record.
  Free(tp->t, "text");
  Free(tp, "Text");
}

TEST(GrowingText, EmptyAppendToEmptyTextKeepsTheBuffer) {
  _TEXT_* tp = nullptr;
  ASSERT_EQ(TextInit(&tp), 1);
  char* t = tp->t;
  EXPECT_EQ(TextAppend(tp, ""), 0);
  EXPECT_EQ(tp->t, t);
  EXPECT_EQ(tp->m, 32);
  EXPECT_EQ(TextAppend(tp, "abc"), 3);
  EXPECT_EQ(tp->t, t);  // fits in the first buffer
  ASSERT_EQ(TextInit(&tp), 1);  // clears an existing text, keeps the buffer
  EXPECT_EQ(tp->t, t);
  EXPECT_STREQ(TextStr(tp), "");
  Free(tp->t, "text");
  Free(tp, "Text");
}

TEST(GrowingText, PrintableForms) {
  _TEXT_ bare{nullptr, 0, 0, 0, 0, 0};
  EXPECT_STREQ(TextStr(nullptr), "[nil]");
  EXPECT_STREQ(TextStr(&bare), "[null]");
  ASSERT_EQ(TextAppend(&bare, "Fine"), 4);  // a record without buffer gets one
  EXPECT_STREQ(TextStr(&bare), "Fine");
  // The record is a local variable, so just the buffer that TextAppend made is released.
  Free(bare.t, "text");
  testing::internal::CaptureStderr();
  EXPECT_EQ(TextAppend(nullptr, "x"), 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "### Called with tp NULL ###\n");
}

namespace {

// The chunk table as a plain scan from index 0 would keep it: the reference that the indexed
// table must agree with, entry by entry and report by report.
struct ScanModel {
  // Starts from a copy of the live table, so entries left by earlier tests are part of the
  // comparison.
  std::vector<_chunk_> table{chunk, chunk + chunkm};
  // One past the highest index used so far. Releases do not lower it.
  int high = chunks;
  std::string reports;

  void add(const char* fmt, const void* p) { reports += strfmt(fmt, addr_hex(p)); }

  void register_block(void* p, int s, const char* d, int u) {
    // Growth depends on the high mark and comes before the search, so the table can grow even
    // while a released entry further down is open.
    if (high >= static_cast<int>(table.size())) table.resize(table.size() + 100, _chunk_{});
    for (size_t i = 0; i < table.size(); i++) {
      _chunk_& c = table[i];
      // Free and unused entries are open at once. Any other state counts as in use, and an unknown
      // one such as 8 is reported every time the scan passes it.
      if (c.u != MEM_FREE && c.u != MEM_UNUSED) {
        if (c.u != MEM_INUSE)
          reports += strfmt("NewChunk: ### MEM_type %d unknown, treated as MEM_INUSE ###\n", c.u);
        // The address is compared before the null test below. A null registration that meets an
        // in-use entry without address is therefore reported as a duplicate, while a real block
        // falls through and takes that entry over.
        if (c.p == p) return add("NewChunk: ### chunk %08X already marked INUSE ###\n", p);
        if (c.p != nullptr) continue;
      }
      if (u == MEM_FREE) return add("NewChunk: ### chunk %08X already marked FREE ###\n", p);
      c = _chunk_{p, s, u, {}};
      std::snprintf(c.d, sizeof c.d, "%s", d);
      high = std::max(high, static_cast<int>(i) + 1);
      return;
    }
    reports += "NewChunk: ### AWK!! Ran off end of chunk list ###\n";
  }

  int find(const void* p) const {
    // The state is ignored, so released entries match too. A block that reuses a released address
    // still resolves correctly: the old entry was open, so the new one went there or to a lower
    // index, and the lowest match wins.
    for (size_t i = 0; i < table.size(); i++)
      if (table[i].p == p) return static_cast<int>(i);
    return -1;
  }

  bool would_release(const void* p) const {
    const int i = find(p);
    return p && i >= 0 && table[i].u == MEM_INUSE;
  }

  void release(const void* p) {
    const int i = find(p);
    // Null is tested before the lookup result, because entries without address make find(nullptr)
    // succeed.
    if (!p) add("Free: ### Attempt to free block %08X ###\n", p);
    else if (i < 0) add("Free: ### Attempt to free unallocated block %08X ###\n", p);
    else if (table[i].u != MEM_INUSE)
      add("Free: ### Attempt to free block %08X that is not INUSE ###\n", p);
    else table[i].u = MEM_FREE;
  }

  void expect_same(const std::string& got, int step) {
    // A failed ASSERT leaves just this function, so the caller has to check HasFatalFailure
    // itself. The reports are cleared after each match, which limits every comparison to one step.
    ASSERT_EQ(got, reports) << "step " << step;
    reports.clear();
    ASSERT_EQ(chunkm, static_cast<int>(table.size())) << "step " << step;
    ASSERT_EQ(chunks, high) << "step " << step;
    for (int i = 0; i < chunkm; i++) {
      ASSERT_EQ(chunk[i].p, table[i].p) << "step " << step << " entry " << i;
      ASSERT_EQ(chunk[i].s, table[i].s) << "step " << step << " entry " << i;
      ASSERT_EQ(chunk[i].u, table[i].u) << "step " << step << " entry " << i;
      ASSERT_STREQ(chunk[i].d, table[i].d) << "step " << step << " entry " << i;
    }
  }
};

}  // namespace

// Random registrations and releases, with reused addresses, double registrations, blocks
// registered as free, entries of unknown state and entries without address: every entry index,
// every report and the whole table stay as the plain scan gives them.
TEST(TrackedMemory, IndexedTableAgreesWithAPlainScan) {
  static char fake[8];  // addresses no allocator hands out, for registrations without a block
  ScanModel model;
  std::vector<char*> live;
  std::vector<char*> released{nullptr};  // never empty
  std::string seen;  // every report of the run
  std::mt19937 rng(20261222);
  auto pick = [&rng](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng); };
  const char* descs[] = {"Ksig", "Text", "text", "txt+txt", "a-very-long-description"};
  for (int step = 0; step < 6000; step++) {
    // In the first 900 of every 1500 steps, six of ten draws allocate and one releases, so the
    // table fills. In the other 600, five of fourteen release, which opens many entries for reuse.
    const int op = static_cast<int>(pick(step % 1500 < 900 ? 10 : 14));  // phases of growth
    testing::internal::CaptureStderr();
    if (op < 6 || live.empty()) {  // a new block
      const char* d = descs[pick(5)];
      const int n = static_cast<int>(pick(40));
      char* p = static_cast<char*>(Malloc(n, d));
      model.register_block(p, n + 128, d, MEM_INUSE);
      live.push_back(p);
    } else if (op < 8) {  // a registration of its own; states 8 and 9 go with a null address
      const int u = static_cast<int>(pick(5));  // MEM_UNUSED, MEM_FREE, MEM_INUSE, 8 or 9
      void* p = u > 2 ? nullptr : pick(3) ? static_cast<void*>(fake + pick(8)) : nullptr;
      const int state = u > 2 ? 5 + u : u;
      NewChunk(p, 7, "own", state);
      model.register_block(p, 7, "own", state);
    } else if (op == 8) {  // releases that must only be reported
      // One byte past the start of a live block, so no entry has this address.
      char* inner = live[pick(live.size())] + 1;
      char* recent = released[released.size() - 1 - pick(std::min<size_t>(released.size(), 4))];
      void* wrong[] = {nullptr, inner, fake + pick(8), recent};
      void* p = wrong[pick(4)];
      // The drawn address may be valid after all: the allocator can hand out a released one again,
      // and a fake one may be registered as in use. Freeing it would then really release memory,
      // so such draws are skipped.
      if (!model.would_release(p)) {
        model.release(p);
        Free(p, "wrong");
      }
    } else {  // a real release
      const size_t k = pick(live.size());
      char* p = live[k];
      live.erase(live.begin() + static_cast<long>(k));
      ASSERT_TRUE(model.would_release(p));
      model.release(p);
      Free(p, "done");
      released.push_back(p);
    }
    const std::string got = testing::internal::GetCapturedStderr();
    seen += got;
    model.expect_same(got, step);
    if (HasFatalFailure()) return;
    // Walks through the eight fake addresses in turn, so lookups are compared for registered and
    // unregistered ones alike.
    ASSERT_EQ(FindChunk(fake + step % 8, ""), model.find(fake + step % 8));
  }
  EXPECT_GE(chunkm, 300);
  // Agreement proves little about a report that did not occur, so each kind must have appeared in
  // the run.
  for (const char* report : {"MEM_type 8 unknown", "MEM_type 9 unknown", "already marked INUSE",
                             "already marked FREE", "unallocated block", "that is not INUSE",
                             "free block 00000000"})
    EXPECT_NE(seen.find(report), std::string::npos) << report;
  // Leave the table as other tests expect it: entries without address taken by real blocks, then
  // every block released; a new block then passes no entry of unknown state.
  auto unaddressed = [&model] {
    for (const _chunk_& c : model.table)
      if (c.u != MEM_FREE && c.u != MEM_UNUSED && c.p == nullptr) return true;
    return false;
  };
  testing::internal::CaptureStderr();
  // Each new block takes the first open entry, so repeating this fills the ones without address
  // and replaces their unknown states. Reports made on the way are expected and discarded.
  while (unaddressed()) {
    char* p = static_cast<char*>(Malloc(1, "sweep"));
    model.register_block(p, 129, "sweep", MEM_INUSE);
    live.push_back(p);
  }
  testing::internal::GetCapturedStderr();
  testing::internal::CaptureStderr();
  // Fake addresses stay registered, as they are not heap memory. Later scans pass them without a
  // report.
  for (char* p : live) Free(p, "done");
  Free(Malloc(1, "last"), "last");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}
