/*
 * Resets the global voice, symbol and tune tables between tests, each builder starting from the
 * one before it, so old records are freed before new tables replace them.
 */
#include "common/parser2.h"

#include <vector>

#include "input/tunes.h"
#include "main/run_state.h"
#include "parse/keys.h"
#include "parse/lyrics.h"
#include "parse/meter.h"
#include "parse/symbols.h"
#include "parse/transpose.h"
#include "support/memory.h"

void release_voices() {
  // Bounded by both tables, since either may still be empty or shorter.
  for (std::size_t v = 0; v < voice.size() && v < symv.size(); ++v) {
    for (int k = 0; k < voice[v].nsym; ++k) zeroSym(&symv[v][k], "test");
    for (KEYSTR* ks : {voice[v].key, voice[v].key0, voice[v].key1})
      if (ks) Free(ks, "test");
    voice[v] = VCESPEC{};
  }
  nvoice = 0;
  ivc = 0;
}

void fresh_tune() {
  // Must precede the assigns below, which overwrite the only key pointers that release_voices can
  // free.
  release_voices();
  voice.assign(maxVc, VCESPEC{});
  symv.assign(maxVc, std::vector<SYMBOL>(maxSyms));
  nvoice = 0;
  ivc = 0;
  nsym0 = 0;
  nwline = 0;
  nwpool = 0;
  halftones = 0;
  do_this_tune = 1;
  default_key = KEYSTR{};
  parseKey("C", &default_key, 1);
  reset_default_meter();
  set_meter("4/4", &default_meter);
}

void fresh_voices() {
  fresh_tune();
  nvoice = 1;
  voice[0].id.push_back('1');  // (assigning a literal trips a false -Wrestrict of GCC 12)
  // Heap record, held until the next release_voices or fresh_tune frees it.
  voice[0].key = newKsig("test");
}
