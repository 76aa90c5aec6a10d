/*
 * Keeps a string in a buffer that is replaced by a larger one when an append does not fit.
 * TextInit makes or empties a record; TextAppend then adds at its end, calling TextInit itself
 * when the record has no buffer. A null buffer thus marks a text not yet set up, which TextStr can
 * still print.
 */
#include "support/text.h"

#include <climits>
#include <cstring>

#include "support/diag.h"
#include "support/memory.h"
#include "support/printf.h"

namespace {
constexpr int FIRST_ASK = 64;  // bytes asked for the first buffer of a text
constexpr int FIRST_CAP = 32;  // capacity recorded for it
}  // namespace

int TextInit(_TEXT_** tpp) {
  if (!*tpp) {
    const int size = static_cast<int>(sizeof(_TEXT_));
    _TEXT_* tp = static_cast<_TEXT_*>(Malloc(size, "Text"));
    if (!tp) {
      if (vb > 0) trace("### Can't get %d bytes for Text structure ###\n", size);
      return 0;
    }
    if (vb > 4)
      trace("%s: Malloc %d bytes at %X for Text struct.\n", "TextInit", size, addr_hex(tp));
    *tp = _TEXT_{nullptr, 0, 0, 0, 0.0f, 0.0f};
    *tpp = tp;
  }
  _TEXT_* tp = *tpp;
  if (!tp->t) {
    char* t = static_cast<char*>(Malloc(FIRST_ASK, "text"));
    if (!t) {
      if (vb > 0) trace("### Can't get %d bytes for initial Text string ###\n", FIRST_CAP);
      return 0;
    }
    if (vb > 4) trace("%s: Malloc 64 bytes at %X for Text string.\n", "TextInit", addr_hex(t));
    tp->t = t;
    tp->m = FIRST_CAP;
  }
  // A record that already has a buffer keeps it, with its capacity and placement, and loses just
  // its text.
  tp->t[0] = '\0';
  tp->l = 0;
  return 1;
}

int TextAppend(_TEXT_* tp, const char* st) {
  if (!tp) {
    if (vb > 0) trace("### Called with tp NULL ###\n");
    return 0;
  }
  const size_t add = std::strlen(st);
  // This bound keeps n + 1 within an int.
  if (add >= static_cast<size_t>(INT_MAX - 1 - tp->l)) {
    if (vb > 0) trace("### Can't enlarge text string from %d to %d bytes ###\n", tp->m, INT_MAX);
    return 0;
  }
  const int n = tp->l + static_cast<int>(add);
  if (!tp->t && !TextInit(&tp)) return 0;
  // The terminator needs a place too: with capacity 32 a text of 31 fits, while one of 32 moves to
  // a buffer of 33.
  if (tp->m <= n) {
    char* t = static_cast<char*>(Malloc(n + 1, "txt+txt"));
    if (!t) {
      if (vb > 0) trace("### Can't enlarge text string from %d to %d bytes ###\n", tp->m, n + 1);
      return 0;
    }
    std::memcpy(t, tp->t, static_cast<size_t>(tp->l) + 1);
    // The old buffer is given up before st is copied, so st must not point into it.
    Free(tp->t, "txt+txt");
    tp->t = t;
    if (vb > 2) trace("--- Realloc Text string from %d to %d bytes\n", tp->m, n + 1);
    tp->m = n + 1;
  }
  if (vb > 5) trace("  Text changed from \"%s\"", tp->t);
  std::memcpy(tp->t + tp->l, st, add + 1);
  if (vb > 5) trace(" to \"%s\" (%d bytes)\n", tp->t, n);
  tp->l = n;
  return n;
}

const char* TextStr(const _TEXT_* tp) {
  if (!tp) return "[nil]";
  if (!tp->t) return "[null]";
  if (tp->l == 0) return "";
  return tp->t;
}
