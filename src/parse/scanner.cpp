#include "parse/scanner.h"

#include <algorithm>
#include <string>
#include <vector>

#include "format/format.h"
#include "input/fields.h"
#include "input/reader.h"
#include "parse/bars.h"
#include "parse/decorations.h"
#include "parse/lyrics.h"
#include "parse/notes.h"
#include "parse/symbols.h"
#include "parse/voices.h"
#include "support/diag.h"
#include "support/printf.h"

namespace {

constexpr int UINT_LIMIT = 1000000;  // numbers read from music are held at this, far above music

// What the ties of a voice need beyond the voice's own fields: the chord ties that led into the
// current first ending (they also lead into the second), and the note that the last tie written
// after a note ("-") leaves, with the one saved at a first ending.
struct TieMarks {
  std::array<int, MAXHD> rem_tinext{};
  int nrem_tinext = 0;
  int start = -1;       // the note the tie leaves, -1 when none
  bool first = false;   // the next note is the tie's first end (not a second ending's)
  int rem_start = -1;
  std::array<int, MAXHD> left_pits{};  // pitches of the note a tie left in the block before
  int nleft_pits = 0;
};

// The part of the scanner state that belongs to one voice: what "-", ">", "<", ")" and the
// next note act on.
struct VoiceScan {
  int word = 0;
  int last_note = -1;
  int last_real_note = -1;
  int carryover = 0;
  int pplet = 0, qplet = 0, rplet = 0;
  std::array<int, MAXHD> tinext{};
  int ntinext = 0;
  TieMarks ties;
  int nsym = 0;  // the voice's fill level when the state was put aside
  int gen = -1;  // block in which it was put aside
};

std::vector<VoiceScan> saved;  // per voice, while another voice is being read
int state_voice = -1;          // voice whose state is in the globals; -1 when fresh
int block_gen = 0;             // counts resets of the parser state

TieMarks ties;  // of the voice being read

std::string linebuf;  // the line being scanned, ending with a zero
int slurs_pending = 0;  // "(" read for the next note of this line

VoiceScan current_state() {
  VoiceScan s;
  s.word = word;
  s.last_note = last_note;
  s.last_real_note = last_real_note;
  s.carryover = carryover;
  s.pplet = pplet;
  s.qplet = qplet;
  s.rplet = rplet;
  s.tinext = tinext;
  s.ntinext = ntinext;
  s.ties = ties;
  return s;
}

void load_state(const VoiceScan& s) {
  word = s.word;
  last_note = s.last_note;
  last_real_note = s.last_real_note;
  carryover = s.carryover;
  pplet = s.pplet;
  qplet = s.qplet;
  rplet = s.rplet;
  tinext = s.tinext;
  ntinext = s.ntinext;
  ties = s.ties;
}

// A voice being left in mid-line closes its beam group, as at the end of its line.
void close_beam_group() {
  if (!word) return;
  if (last_note >= 0 && last_note < voice[state_voice].nsym)
    symv[state_voice][last_note].word_end = 1;
  word = 0;
}

int last_index() { return voice[ivc].nsym - 1; }

void attach_tuplet(SYMBOL& s) {
  if (!pplet) return;
  s.p_plet = pplet;
  s.q_plet = qplet;
  s.r_plet = rplet;
  pplet = 0;
}

bool isdigit_c(char c) { return c >= '0' && c <= '9'; }

// "(3", "(3:2", "(3:2:2": p is at the digit after "(".
void read_tuplet() {
  pplet = rplet = *p++ - '0';
  qplet = 0;
  if (*p != ':') return;
  p++;
  if (isdigit_c(*p)) qplet = *p++ - '0';
  if (*p != ':') return;
  p++;
  if (isdigit_c(*p)) rplet = *p++ - '0';
}

// A run of ">" or "<": broken rhythm between the last note and the next one.
void read_broken_rhythm(char c) {
  int n = 0;
  while (*p == c) {
    n++;
    p++;
  }
  if (last_note < 0)
    syntax(c == '>' ? "No note before > sign" : "No note before < sign", p);
  else
    double_note(last_note, n, c == '>' ? 1 : -1, p);
}

// Characters between items that no item reader takes.
void dispatch_char() {
  VCESPEC& v = voice[ivc];
  const char c = *p;
  if (c == '-') {
    if (last_note >= 0) {
      symv[ivc][last_note].slur_st++;
      symv[ivc][last_note].tie_st++;
    }
    ties.start = last_note;
    ties.first = true;
    v.end_slur = 1;
    p++;
  } else if (c == '(' && isdigit_c(p[1])) {
    p++;
    read_tuplet();
  } else if (c == '(') {
    slurs_pending++;
    p++;
  } else if (c == ')') {
    if (last_note >= 0)
      symv[ivc][last_note].slur_end++;
    else
      report_once_per_line("Unexpected symbol", p);
    p++;
  } else if (c == '>' || c == '<') {
    read_broken_rhythm(c);
  } else if (c == '*' || c == '!') {
    p++;
  } else {
    if (c)
      report_once_per_line(strfmt("Unexpected symbol '%c'", c).c_str(), p);
    else
      report_once_per_line("Unexpected end of line", p);
    if (c) p++;
  }
}

// Whether note b has one of the n pitches at a.
bool has_a_pitch(const SYMBOL& b, const int* a, int n) {
  for (int i = 0; i < n; i++)
    for (int j = 0; j < std::min(b.npitch, MAXHD); j++)
      if (a[i] == b.pits[j]) return true;
  return false;
}

// Whether notes a and b have a pitch in common.
bool share_a_pitch(const SYMBOL& a, const SYMBOL& b) {
  return has_a_pitch(b, a.pits.data(), std::min(a.npitch, MAXHD));
}

// Note s ends the tie written after the note before ("-"). To a note of another pitch the mark
// is a slur: it ends one, and when it is the tie's first end the start counts no tie either.
void end_written_tie(SYMBOL& s) {
  s.slur_end++;
  const bool known = ties.start >= 0 && ties.start < voice[ivc].nsym;
  SYMBOL* start = known ? &symv[ivc][ties.start] : nullptr;
  if (start ? share_a_pitch(*start, s) : has_a_pitch(s, ties.left_pits.data(), ties.nleft_pits))
    s.tie_end++;
  else if (start && ties.first && start->tie_st > 0)
    start->tie_st--;
  ties.first = false;
  ties.nleft_pits = 0;
}

void end_beam_at(int k) {
  if (k >= 0) symv[ivc][k].word_end = 1;
  word = 0;
}

// Applies one item that parse_sym returned.
void apply_item(int type) {
  VCESPEC& v = voice[ivc];
  const int k = last_index();
  switch (type) {
    case LINE_BREAK:
      if (v.nsym > 0 && !cfmt.continueall && !cfmt.barsperstaff) symv[ivc][k].eoln = 1;
      if (word) end_beam_at(last_note);
      break;
    case INLINE_FIELD:
      handle_inside_field(info_field(escseq));
      sync_voice_state();
      break;
    case REST:
      attach_tuplet(symv[ivc][k]);
      last_note = k;
      break;
    case NOTE: {
      SYMBOL& s = symv[ivc][k];
      if (!word) {
        s.word_st = 1;
        word = 1;
      }
      s.slur_st += slurs_pending;
      slurs_pending = 0;
      if (v.end_slur) end_written_tie(s);
      v.end_slur = 0;
      attach_tuplet(s);
      last_real_note = last_note = k;
      break;
    }
    case BAR: {
      const SYMBOL& s = symv[ivc][k];
      if (s.v == 1) {
        v.rem_slur = v.end_slur;
        ties.rem_tinext = tinext;
        ties.nrem_tinext = ntinext;
        ties.rem_start = ties.start;
      }
      if (s.v == 2 || s.u == BAR_RREP || s.u == BAR_DREP) {
        // A tie into a repeat sign ends there; only a tie that led into the first ending goes on,
        // into the second, and it is spent there.
        v.end_slur = v.rem_slur;
        tinext = ties.rem_tinext;
        ntinext = ties.nrem_tinext;
        ties.start = ties.rem_start;
        ties.first = false;
        last_note = -1;
        if (s.v == 2) {
          v.rem_slur = 0;
          ties.nrem_tinext = 0;
          ties.rem_start = -1;
        }
      }
      break;
    }
    default:
      break;
  }
  if (word && (type == BAR || type == WHITESPACE)) end_beam_at(last_real_note);
}

// Of the state s of voice v, what waits for the voice's next note: the tuplet, the
// broken-rhythm carry-over, the ties of the last chord, and the pitches of the note that a tie
// written after it leaves. The rest points back at symbols of the block read so far.
VoiceScan pending_part(const VoiceScan& s, int v) {
  VoiceScan k;
  k.carryover = s.carryover;
  k.pplet = s.pplet;
  k.qplet = s.qplet;
  k.rplet = s.rplet;
  k.tinext = s.tinext;
  k.ntinext = s.ntinext;
  if (voice[v].end_slur && s.ties.start >= 0 && s.ties.start < voice[v].nsym) {
    const SYMBOL& a = symv[v][s.ties.start];
    k.ties.nleft_pits = std::min(a.npitch, MAXHD);
    std::copy_n(a.pits.begin(), k.ties.nleft_pits, k.ties.left_pits.begin());
  }
  return k;
}

// Every voice starts afresh: no beam group, no last note; the states put aside go stale.
void forget_read_symbols() {
  load_state(VoiceScan{});
  decos = 0;
  unexpsym = 0;
  slurs_pending = 0;
  block_gen++;
  state_voice = -1;
}

}  // namespace

void reset_parse_state() {
  forget_read_symbols();
  ach.clear();
  clear_pending_annot();
}

void carry_parse_state() {
  std::vector<VoiceScan> pending(nvoice > 0 ? nvoice : 0);
  for (int v = 0; v < nvoice; v++) {
    if (v == state_voice)
      pending[v] = pending_part(current_state(), v);
    else if (v < static_cast<int>(saved.size()) && saved[v].gen == block_gen)
      pending[v] = pending_part(saved[v], v);
  }
  forget_read_symbols();
  if (saved.size() < pending.size()) saved.resize(pending.size());
  for (int v = 0; v < nvoice; v++) {
    saved[v] = pending[v];
    saved[v].nsym = 0;
    saved[v].gen = block_gen;  // taken up when the voice is read next
  }
}

void end_music_block() {
  if (state_voice >= 0 && state_voice < nvoice) close_beam_group();
}

void sync_voice_state() {
  if (ivc == state_voice) return;
  if (state_voice >= 0 && state_voice < nvoice) {
    close_beam_group();
    if (static_cast<int>(saved.size()) <= state_voice) saved.resize(state_voice + 1);
    saved[state_voice] = current_state();
    saved[state_voice].nsym = voice[state_voice].nsym;
    saved[state_voice].gen = block_gen;
  }
  slurs_pending = 0;
  state_voice = ivc;
  // A state put aside in an earlier block, or before the voice's list was emptied, is stale.
  if (ivc < static_cast<int>(saved.size()) && saved[ivc].gen == block_gen &&
      saved[ivc].nsym <= voice[ivc].nsym)
    load_state(saved[ivc]);
  else
    load_state(VoiceScan{});
}

void report_once_per_line(const char* msg, const char* q) {
  if (unexpsym == linenum) return;
  unexpsym = linenum;
  syntax(msg, q);
}

int parse_uint() {
  int n = 0;
  while (isdigit_c(*p)) {
    n = n >= UINT_LIMIT ? UINT_LIMIT : n * 10 + (*p - '0');
    p++;
  }
  return n > UINT_LIMIT ? UINT_LIMIT : n;
}

int parse_space() {
  if (*p != ' ' && *p != '\t') return 0;
  while (*p == ' ' || *p == '\t') p++;
  return 1;
}

int parse_nl() {
  if (p[0] != '\\' || p[1] != '\\') return 0;
  p += 2;
  return 1;
}

int parse_esc() {
  const char* q0 = p;
  if (*p == '\\') {
    const char* s = p + 1;
    const char* e = s;
    while (*e && *e != '\\') e++;
    if (!*e) {
      p = e;
      return cfmt.breakall ? CONT_IGNORED : CONTINUATION;
    }
    escseq.assign(s, e);
    p = e + 1;
  } else if (p[0] == '[' && p[1] >= 'A' && p[1] <= 'Z' && p[2] == ':') {
    const char* s = p + 1;
    const char* e = s;
    while (*e && *e != ']') e++;
    escseq.assign(s, e);
    p = *e ? e + 1 : e;
    if (!*e) syntax("Escape sequence [..] not closed", q0);
  } else {
    return 0;
  }
  if (static_cast<int>(escseq.size()) > ESCLEN) {
    syntax(strfmt("Escape sequence cut to %d characters", ESCLEN).c_str(), q0);
    escseq.resize(ESCLEN);
  }
  return INLINE_FIELD;
}

int parse_sym() {
  decos = 0;
  if (*p == '!' && parse_annot()) return ANNOT;
  if (*p == '"' && parse_achord()) return ACHORD;
  if (parse_bar()) return BAR;
  if (parse_space()) return WHITESPACE;
  if (parse_nl()) return LINE_BREAK;
  if (int r = parse_esc()) return r;
  if (int r = parse_note()) return r;
  if (parse_nl()) return LINE_BREAK;
  return 0;
}

int parse_music_line(std::string_view line) {
  if (ivc >= nvoice) bug("Trying to parse undefined voice", 1);
  sync_voice_state();
  nwline = 0;
  nsym0 = voice[ivc].nsym;
  slurs_pending = 0;
  linebuf.assign(line);
  p0 = p = linebuf.c_str();
  const char* end = p0 + linebuf.size();
  int type = 0;
  while (*p && p < end) {
    type = parse_sym();
    if (type)
      apply_item(type);
    else
      dispatch_char();
  }
  VCESPEC& v = voice[ivc];
  if (v.nsym > nsym0) {
    SYMBOL& s = symv[ivc][v.nsym - 1];
    s.eoln = (type == CONTINUATION || cfmt.barsperstaff || cfmt.continueall) ? 0 : 1;
    if (word && s.eoln) end_beam_at(last_note);
  }
  return TO_BE_CONTINUED;
}
