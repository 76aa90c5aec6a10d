#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "support/diag.h"
#include "support/memory.h"
#include "support/printf.h"
#include "support/text.h"

namespace {

// Index of the first entry that NewChunk may take for a new block.
int first_open_entry() {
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
  EXPECT_EQ(chunk[i].s, 128);
  EXPECT_EQ(chunk[i].u, MEM_INUSE);
  EXPECT_STREQ(chunk[i].d, "zero");
  Free(a, "zero");
  Free(b, "zero");
  EXPECT_EQ(chunk[i].u, MEM_FREE);
  EXPECT_EQ(chunk[i].p, a);  // a released entry keeps its address
}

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
  const Case cases[] = {
      {a, strfmt("Free: ### Attempt to free block %08X that is not INUSE ###\n", addr_hex(a))},
      {nullptr, "Free: ### Attempt to free block 00000000 ###\n"},
  };
  for (const Case& c : cases) {
    testing::internal::CaptureStderr();
    Free(c.p, "bad");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.report);
  }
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
  vb = old;
}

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
  const int cap = chunkm;
  ASSERT_GE(cap, 100);
  // Fill every open entry, then one more: the table must grow once, by 100 entries.
  while (chunkm == cap) {
    blocks.push_back(Malloc(1, "grow"));
    index.push_back(FindChunk(blocks.back(), ""));
  }
  EXPECT_EQ(chunkm, cap + 100);
  EXPECT_EQ(index.back(), cap);
  for (size_t k = 0; k < blocks.size(); k++) EXPECT_EQ(FindChunk(blocks[k], ""), index[k]);
  for (void* p : blocks) Free(p, "grow");
}

TEST(TrackedMemory, ReleasedEntryIsReusedWhenItIsTheFirstOpenOne) {
  void* a = Malloc(8, "a");
  void* b = Malloc(8, "b");
  Free(a, "a");
  const int expected = first_open_entry();
  void* c = Malloc(8, "c");
  EXPECT_EQ(FindChunk(c, ""), expected);
  Free(b, "b");
  Free(c, "c");
}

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
  Free(bare.t, "text");
  testing::internal::CaptureStderr();
  EXPECT_EQ(TextAppend(nullptr, "x"), 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "### Called with tp NULL ###\n");
}
