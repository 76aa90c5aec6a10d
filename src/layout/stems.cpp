#include "layout/stems.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "parse/keys.h"
#include "parse/symbols.h"

namespace {

constexpr int MIDDLE_LINE = STEM_MIDDLE_LINE;
constexpr int SECOND_LEDGER_ABOVE = 36;   // heights of the second ledger lines
constexpr int SECOND_LEDGER_BELOW = -12;
constexpr int LONGEST_STEMMED = 191;  // a note this long or shorter has a stem
constexpr int LONGEST_PASSING = 95;   // longer notes do not hand their direction on
constexpr float SECOND_SHIFT = 6.8f;  // a head a second away moves this far beside the stem
constexpr float SECOND_SHIFT_WHOLE = 10.0f;

// Height of a pitch on the staff: pitch 18 lies on the bottom line.
int head_height(int pitch, int yadd) { return 3 * pitch + yadd - 54; }

int heads(const SYMBOL& s) { return std::clamp(s.npitch, 0, MAXHD); }

bool is_note(const SYMBOL& s) { return s.type == NOTE; }

// Direction of a beam group that starts at k: from the mean height of its notes. The group
// ends at the first symbol that closes it, a note or a rest (a group that ends a line may end
// on a rest), so no note after it counts.
int group_direction(int k, int n2, const std::vector<SYMBOL>& symb, int prev_dir) {
  float sum = 0;
  int count = 0;
  for (int i = k; i < n2; i++) {
    if (is_note(symb[i])) {
      sum += static_cast<float>(symb[i].yav);
      count++;
    }
    if (symb[i].word_end) break;
  }
  const float avg = count ? sum / static_cast<float>(count) : 0;
  int dir = avg >= MIDDLE_LINE ? -1 : 1;
  if (avg > MIDDLE_LINE - 1 && avg < MIDDLE_LINE + 1 && prev_dir != 0) dir = prev_dir;
  return dir;
}

// Stem directions of every note, one beam group at a time.
void set_directions(int n1, int n2, std::vector<SYMBOL>& symb, int forced) {
  int prev_dir = 0;  // direction handed on by the note before
  int prev_avg = 0;
  bool beam_open = false;
  int beam_dir = 0;
  for (int i = n1; i < n2; i++) {
    SYMBOL& s = symb[i];
    if (!is_note(s)) {
      prev_dir = 0;
      if (s.word_end) beam_open = false;  // a rest that closes the group
      continue;
    }
    s.stem = s.len <= LONGEST_STEMMED ? 1 : 0;
    if (s.yav > MIDDLE_LINE - 1) s.stem = -s.stem;
    if (s.yav == MIDDLE_LINE && prev_dir != 0 && std::abs(s.yav - prev_avg) < 7) s.stem = prev_dir;
    if (s.word_st && !s.word_end) {
      beam_dir = group_direction(i, n2, symb, prev_dir);
      beam_open = true;
    }
    if (beam_open) {
      s.stem = beam_dir;
      if (s.word_end) beam_open = false;
    }
    if (bagpipe) s.stem = -1;
    if (forced) s.stem = forced;  // stems=up or stems=down of the voice
    if (s.len > LONGEST_STEMMED) s.stem = 0;
    prev_dir = s.len > LONGEST_PASSING ? 0 : s.stem;
    prev_avg = s.yav;
  }
}

// Stem end of one note: about an octave from the head on the stem side.
void set_stem_end(SYMBOL& s) {
  int len = heads(s) > 1 ? 16 : 20;
  if (s.flags == 3) len += 4;
  if (s.flags == 4) len += 9;
  if (s.flags > 2 && s.stem == 1) len -= 1;
  if (s.stem == 1) {
    s.y = static_cast<float>(s.ymn);
    s.ys = static_cast<float>(s.ymx + len);
    if (stem_to_middle(s, 1)) s.ys = std::max(s.ys, static_cast<float>(MIDDLE_LINE));
  } else if (s.stem == -1) {
    s.y = static_cast<float>(s.ymx);
    s.ys = static_cast<float>(s.ymn - len);
    if (stem_to_middle(s, -1)) s.ys = std::min(s.ys, static_cast<float>(MIDDLE_LINE));
  } else {
    s.y = s.ys = static_cast<float>(s.ymx);
  }
}

// Exchanges heads i and j with everything that belongs to them.
void swap_heads(SYMBOL& s, int i, int j) {
  std::swap(s.pits[i], s.pits[j]);
  std::swap(s.lens[i], s.lens[j]);
  std::swap(s.accs[i], s.accs[j]);
  std::swap(s.sl1[i], s.sl1[j]);
  std::swap(s.sl2[i], s.sl2[j]);
  std::swap(s.ti1[i], s.ti1[j]);
  std::swap(s.ti2[i], s.ti2[j]);
}

// Heads from the stem end inwards: descending pitch for a stem up, ascending for a stem down.
void sort_heads(SYMBOL& s, int n, int dir) {
  bool swapped = true;
  while (swapped) {
    swapped = false;
    for (int m = 0; m + 1 < n; m++) {
      const bool out_of_order = dir == 1 ? s.pits[m] < s.pits[m + 1] : s.pits[m] > s.pits[m + 1];
      if (out_of_order) {
        swap_heads(s, m, m + 1);
        swapped = true;
      }
    }
  }
}

// Of two heads a second apart, every other one goes to the far side of the stem.
void displace_seconds(SYMBOL& s, int n) {
  const float shift = s.head == HEAD_WHOLE ? SECOND_SHIFT_WHOLE : SECOND_SHIFT;
  int toggle = 0;
  for (int m = n - 2; m >= 0; m--) {
    if (std::abs(s.pits[m + 1] - s.pits[m]) == 1) {
      toggle = 1 - toggle;
      if (toggle) s.shhd[m] = s.stem == -1 ? -shift : shift;
    } else {
      toggle = 0;
    }
    s.xmn = std::min(s.xmn, s.shhd[m]);
    s.xmx = std::max(s.xmx, s.shhd[m]);
  }
}

constexpr float ACCIDENTAL_GAP = 1.5f;    // between the inks of two accidentals of a chord
constexpr float ACCIDENTAL_CLEAR = 0.5f;  // above and below, to count as side by side
// Overlaps smaller than this are left: a shift of a few millionths of a point can vanish in the
// rounding of a float and would then be tried for ever.
constexpr float ACCIDENTAL_SLACK = 0.01f;

// The heads with accidentals in the order their accidentals are placed: the highest, the
// lowest, the second highest, the second lowest, ... so that the column shape stays open.
std::vector<int> accidental_order(const SYMBOL& s, int n) {
  std::vector<int> by_pitch;
  for (int m = 0; m < n; m++)
    if (s.accs[m]) by_pitch.push_back(m);
  std::stable_sort(by_pitch.begin(), by_pitch.end(),
                   [&](int a, int b) { return s.pits[a] > s.pits[b]; });
  std::vector<int> order;
  for (size_t lo = 0, hi = by_pitch.size(); lo < hi;) {
    order.push_back(by_pitch[lo++]);
    if (lo < hi) order.push_back(by_pitch[--hi]);
  }
  return order;
}

// Distance of each head's accidental: just left of the heads near it, and further left, one
// accidental after the other, while its ink would touch that of an accidental already placed.
void place_accidentals(SYMBOL& s, int n) {
  for (int m = 0; m < n; m++) {
    float dx = 0;
    for (int j = 0; j < n; j++)
      if (std::abs(s.pits[j] - s.pits[m]) <= 5) dx = std::min(dx, s.shhd[j]);
    s.shac[m] = 8.5f - dx + s.shhd[m];
    if (s.head == HEAD_OPEN) s.shac[m] += 1;
    if (s.head == HEAD_WHOLE) s.shac[m] += 3;
  }
  struct Box {
    float left, right, low, high;
  };
  std::vector<Box> placed;
  for (const int m : accidental_order(s, n)) {
    const AccidentalInk ink = accidental_ink(s.accs[m]);
    const float y = static_cast<float>(head_height(s.pits[m], s.yadd));
    const float low = y - ink.below, high = y + ink.above;
    // x: where the accidental stands from the note's position
    auto x = [&] { return s.shhd[m] - s.shac[m]; };
    for (bool moved = true; moved;) {
      moved = false;
      for (const Box& b : placed) {
        const bool side_by_side = low < b.high + ACCIDENTAL_CLEAR && b.low < high + ACCIDENTAL_CLEAR;
        const float over = x() + ink.right + ACCIDENTAL_GAP - b.left;
        if (side_by_side && over > ACCIDENTAL_SLACK && x() - ink.left < b.right + ACCIDENTAL_GAP) {
          s.shac[m] += over;
          moved = true;
        }
      }
    }
    placed.push_back({x() - ink.left, x() + ink.right, low, high});
  }
}

}  // namespace

void set_sym_chars(int n1, int n2, std::vector<SYMBOL>& symb) {
  for (int i = n1; i < n2; i++) {
    SYMBOL& s = symb[i];
    if (s.type != NOTE && s.type != REST) continue;
    s.y = static_cast<float>(head_height(s.pits[0], s.yadd));
    if (s.type == REST) s.y = MIDDLE_LINE;
    const int n = std::max(heads(s), 1);
    int lo = head_height(s.pits[0], s.yadd), hi = lo;
    long sum = 0;
    for (int m = 0; m < n; m++) {
      const int h = head_height(s.pits[m], s.yadd);
      lo = std::min(lo, h);
      hi = std::max(hi, h);
      sum += h;
    }
    s.ymn = lo;
    s.ymx = hi;
    s.yav = static_cast<int>(sum / n);
    s.ylo = static_cast<float>(lo);
    s.yhi = static_cast<float>(hi);
  }
}

void set_beams(int n1, int n2, std::vector<SYMBOL>& symb) {
  int prev = -1;  // the note before
  for (int i = n1; i < n2; i++) {
    SYMBOL& s = symb[i];
    if (!is_note(s)) continue;
    if (prev >= 0 && symb[prev].flags == 0) s.word_st = 1;
    if (s.flags == 0) {
      if (prev >= 0) symb[prev].word_end = 1;
      s.word_st = s.word_end = 1;
    }
    prev = i;
  }
}

void set_stems(int n1, int n2, std::vector<SYMBOL>& symb, int forced) {
  set_directions(n1, n2, symb, forced > 0 ? 1 : forced < 0 ? -1 : 0);
  for (int i = n1; i < n2; i++)
    if (is_note(symb[i])) set_head_directions(symb[i]);
  for (int i = n1; i < n2; i++)
    if (is_note(symb[i])) set_stem_end(symb[i]);
}

AccidentalInk accidental_ink(int acc) {
  switch (acc) {
    case A_SH: return {2.7f, 2.7f, 8.35f, 8.35f};
    case A_NT: return {2.1f, 2.1f, 7.95f, 7.95f};
    case A_DSH: return {3.5f, 3.5f, 3.45f, 3.45f};
    case A_DFT: return {4.4f, 4.4f, 4.0f, 8.9f};
    default: return {2.1f, 3.3f, 4.0f, 8.9f};  // a flat: its stem rises over the head
  }
}

bool stem_to_middle(const SYMBOL& s, int stem) {
  return stem > 0 ? s.ymx <= SECOND_LEDGER_BELOW : stem < 0 && s.ymn >= SECOND_LEDGER_ABOVE;
}

void set_head_directions(SYMBOL& s) {
  const int n = heads(s);
  const int dir = s.stem > 0 ? 1 : -1;
  for (int m = 0; m < n; m++) {
    s.shhd[m] = 0;
    s.shac[m] = s.head == HEAD_WHOLE ? 11 : 8;
  }
  s.xmn = s.xmx = 0;
  if (n <= 1) return;
  sort_heads(s, n, dir);
  displace_seconds(s, n);
  place_accidentals(s, n);
}
