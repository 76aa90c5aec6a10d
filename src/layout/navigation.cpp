/*
 * Scans a symbol list forwards or backwards from k, which is itself left out, for a note or rest.
 * Both ends are held within the list, and -1 means none was found.
 */
#include "layout/navigation.h"

#include "parse/symbols.h"

namespace {

bool is_note_or_rest(const SYMBOL& s) { return s.type == NOTE || s.type == REST; }

// The list's usable end: n, but never past the list itself.
int list_end(int n, const std::vector<SYMBOL>& symb) {
  return n < static_cast<int>(symb.size()) ? n : static_cast<int>(symb.size());
}

}  // namespace

int next_note(int k, int n, const std::vector<SYMBOL>& symb) {
  const int end = list_end(n, symb);
  // With k = -1 the search starts at the first symbol.
  for (int i = k + 1; i < end; i++)
    if (i >= 0 && is_note_or_rest(symb[i])) return i;
  return -1;
}

int prec_note(int k, int, const std::vector<SYMBOL>& symb) {
  for (int i = list_end(k, symb) - 1; i >= 0; i--)
    if (is_note_or_rest(symb[i])) return i;
  return -1;
}

int followed_by_note(int k, int n, const std::vector<SYMBOL>& symb) {
  const int end = list_end(n, symb);
  for (int i = k + 1; i < end; i++) {
    if (i < 0 || symb[i].type == INVISIBLE) continue;
    // The first visible symbol decides: from the note in note, invisible, bar, note this gives -1,
    // where next_note gives 3.
    return is_note_or_rest(symb[i]) ? i : -1;
  }
  return -1;
}

int preceded_by_note(int k, int, const std::vector<SYMBOL>& symb) {
  for (int i = list_end(k, symb) - 1; i >= 0; i--) {
    if (symb[i].type == INVISIBLE) continue;
    return is_note_or_rest(symb[i]) ? i : -1;
  }
  return -1;
}
