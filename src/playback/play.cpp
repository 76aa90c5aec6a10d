#include "playback/play.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "format/format.h"
#include "layout/alignment.h"
#include "main/run_state.h"
#include "parse/symbols.h"
#include "parse/transpose.h"
#include "playback/tones.h"
#include "support/diag.h"
#include "support/printf.h"

namespace {

constexpr double MIDDLE_C = 261.6;  // Hz
constexpr int MIDDLE_C_PITCH = 16;  // stored pitch of middle C on a treble staff
constexpr double GRACE_UNITS = 9;   // length units a grace note takes at the tempo
constexpr double DOT_SECONDS = 20;  // a progress dot for every 20 seconds of music
constexpr double LOWEST_HZ = 8;     // tones below this or at the Nyquist frequency and above
                                    // are not played
// Loudness of a note: 0.8, and up to 0.2 more right after a bar line, fading in one second.
constexpr double LOUD_BASE = 0.8;
constexpr double LOUD_ACCENT = 0.2;
constexpr double LOUD_FADE = 1.0;

int mod7(int a) { return ((a % 7) + 7) % 7; }
int floor_div7(int a) { return a >= 0 ? a / 7 : -((-a + 6) / 7); }

// Diatonic steps from where a note is drawn (its stored pitch, counted as on a treble staff) to
// where it sounds, for the clef it is drawn under.
int clef_steps(int clef) {
  switch (clef) {
    case TREBLE_M8: return -7;
    case TREBLE_P8: return 7;
    case TENOR: return -7;  // drawn as a treble clef with an 8 below
    case ALTO: return -6;
    case ALTO_M8: return -13;
    case ALTO_P8: return 1;
    case BASS: return -12;
    case BASS_M8: return -19;
    case BASS_P8: return -5;
    case NOCLEF_M8: return -7;
    case NOCLEF_P8: return 7;
    default: return 0;
  }
}

// The key signature's accidental (semitones) on letter (C = 0 ... B = 6), from the key's list of
// accidentals; a later entry for the same letter overrides an earlier one.
int key_semitones(const KEYSTR& key, int letter) {
  static constexpr const char* letters = "cdefgab";
  int semis = 0;
  const kdata& d = key.data;
  for (int i = 0; i < d.accs && i < KEY_MAXACC; i++) {
    const int c = d.aval[static_cast<size_t>(i)];
    const int lower = (c >= 'A' && c <= 'G') ? c - 'A' + 'a' : c;
    if (lower == letters[letter]) semis = acc_value(d.atyp[static_cast<size_t>(i)]);
  }
  return semis;
}

// Letter (C = 0 ... B = 6) of the staff position of a stored pitch: the index of the bar's
// accidental table.
int staff_letter(int pit) { return mod7(pit - MIDDLE_C_PITCH); }

// The state of one voice during the playback of a block.
struct VoicePlay {
  AU_QUALITY q;
  KEYSTR key;         // working key: clef and signature in force
  AU_ATAB atab{};     // accidentals of the current bar
  int pending = -1;   // NOTE or REST whose end is not yet known
  double start = 0;   // its start time
  double grace = -1;  // seconds its grace notes take before it; -1 not yet known
  double loud = 0;    // its loudness
  AU_ATAB patab{};    // accidentals and key at its start
  KEYSTR pkey;
  bool tied = false;  // a tie chain from the pending note is in progress
  int tie_last = -1;  // last note of the pending note's chain
};

// The state of one block's playback.
struct Playback {
  std::vector<VoicePlay> vp;
  AU_FLOWCTRL fc;
  double spu = 0;        // seconds per length unit
  double gtime = 0;      // seconds per grace note
  double t0 = 0;         // time of the block's start
  double units = 0;      // length units played since then
  double t = 0;          // time now
  double tbar = 0;       // time of the last bar line
  double block_end = 0;  // length units from the start of the block to the end of its music
};

int end_marker() { return maxSyms - 1; }

bool plays(int v) { return v < nvoice && voice[static_cast<size_t>(v)].draw; }

const SYMBOL& symbol(int v, int k) { return symv[static_cast<size_t>(v)][static_cast<size_t>(k)]; }

int sym_at(int pos, int v) { return xp[static_cast<size_t>(pos)].p[static_cast<size_t>(v)]; }

// A first ending: "|1", or a label whose first number is 1 ("[1", "[1,3").
bool first_ending(const SYMBOL& s) {
  if (s.v == 1) return true;
  return s.v == ENDING_TEXT && !s.vtxt.empty() && s.vtxt[0] == '1' &&
         (s.vtxt.size() == 1 || s.vtxt[1] < '0' || s.vtxt[1] > '9');
}

// The bar that steers the repeats at a position: the first drawn voice's bar that carries a
// repeat or an ending, else the first drawn voice's bar. False when the position holds none.
bool position_bar(int pos, int* bv, int* bk) {
  *bv = *bk = -1;
  for (int v = 0; v < nvoice; v++) {
    if (!plays(v)) continue;
    const int k = sym_at(pos, v);
    if (k < 0 || symbol(v, k).type != BAR) continue;
    const SYMBOL& s = symbol(v, k);
    const bool marks = s.u == BAR_LREP || s.u == BAR_RREP || s.u == BAR_DREP || s.v != 0;
    if (*bv < 0 || marks) {
      *bv = v;
      *bk = k;
    }
    if (marks) break;
  }
  return *bv >= 0;
}

// Flow control once per position, after every voice has played it.
int flow_after(int pos, AU_FLOWCTRL& fc) {
  int bv = -1, bk = -1;
  if (pos != end_marker() && !position_bar(pos, &bv, &bk)) return pos;
  return au_flow_control(pos, bv, bk, fc);
}

void apply_key_symbol(const SYMBOL& s, KEYSTR& key) {
  if (s.type == CLEF) key.data.clef = s.u;
  if (s.type != KEYSIG) return;
  if (s.ksig)
    copyKsig(s.ksig, &key);
  else
    key.data.sf = s.q;
}

// After a jump to position target: every voice takes the key in force there, that is the key at
// the start of the block changed by the clef and key symbols written before it.
void restore_keys(Playback& pb, int target) {
  for (int v = 0; v < nvoice; v++) {
    if (!plays(v)) continue;
    int next = voice[static_cast<size_t>(v)].nsym;
    for (int p = xp[static_cast<size_t>(target)].next; p != end_marker();
         p = xp[static_cast<size_t>(p)].next) {
      if (sym_at(p, v) >= 0) {
        next = sym_at(p, v);
        break;
      }
    }
    KEYSTR& key = pb.vp[static_cast<size_t>(v)].key;
    key = KEYSTR{};
    copyKsig(voice[static_cast<size_t>(v)].key0, &key);
    for (int k = 0; k < next; k++) apply_key_symbol(symbol(v, k), key);
  }
}

// Length units of symbol k of voice v: up to the voice's next symbol, or its own length.
double note_units(int v, int k) {
  const SYMBOL& s = symbol(v, k);
  if (k + 1 < voice[static_cast<size_t>(v)].nsym) {
    const double d = symbol(v, k + 1).time - s.time;
    if (d > 0) return d;
  }
  return s.len;
}

// Length units from the start of the block to the end of its last note or rest.
double block_units() {
  double end = 0;
  for (int v = 0; v < nvoice; v++) {
    if (!plays(v) || voice[static_cast<size_t>(v)].nsym == 0) continue;
    const int last = voice[static_cast<size_t>(v)].nsym - 1;
    const SYMBOL& s = symbol(v, last);
    end = std::max(end, s.time + ((s.type == NOTE || s.type == REST) ? s.len : 0.0));
  }
  return end;
}

// Seconds that the pending note of a voice lasts as written, through its tie chain.
double written_seconds(const Playback& pb, int v) {
  const VoicePlay& st = pb.vp[static_cast<size_t>(v)];
  const int k = st.pending;
  const int last = st.tie_last >= 0 ? st.tie_last : k;
  double units = symbol(v, last).time + note_units(v, last) - symbol(v, k).time;
  if (!(units > 0)) units = note_units(v, k);
  return units * pb.spu;
}

// The earliest time at which a voice may still add a tone: the buffer before it is final.
double settled_time(const Playback& pb) {
  const double longest_grace = MAXGR * pb.gtime;
  double t = pb.t;
  for (int v = 0; v < nvoice; v++) {
    if (!plays(v)) continue;
    const VoicePlay& st = pb.vp[static_cast<size_t>(v)];
    double from = pb.t - longest_grace;  // a later note takes its grace notes from here on
    if (st.pending >= 0 && symbol(v, st.pending).type == NOTE) {
      const double g = st.grace >= 0 ? st.grace : symbol(v, st.pending).gr.n * pb.gtime;
      from = st.start - g;
    } else if (st.pending >= 0) {
      from = std::max(st.start, from);  // grace notes after a rest take at most half of it
    }
    t = std::min(t, from);
  }
  return t;
}

// Plays the pending note of voice v until time end, writing out what is settled first when
// the tone would reach past the buffer.
void play_pending(Playback& pb, int v, double end) {
  VoicePlay& st = pb.vp[static_cast<size_t>(v)];
  if (st.grace < 0) st.grace = symbol(v, st.pending).gr.n * pb.gtime;
  if (sb.t2 <= end + AU_RELEASE) au_write_sbuf(settled_time(pb), sb);
  au_play_note(v, st.pending, st.start, end, AU_RELEASE, st.grace, st.patab, st.pkey, st.q, st.loud,
               sb);
}

// A NOTE or REST of voice v at the current time: the pending symbol before it ends here.
// Returns the grace time of the new symbol, or -1 when nothing was pending.
double end_pending(Playback& pb, int v, int k) {
  VoicePlay& st = pb.vp[static_cast<size_t>(v)];
  if (st.pending < 0) return -1;
  const double g = std::min(symbol(v, k).gr.n * pb.gtime, 0.5 * (pb.t - st.start));
  if (symbol(v, st.pending).type == NOTE) play_pending(pb, v, pb.t - g);
  return g;
}

void play_note_or_rest(Playback& pb, int pos, int v, int k) {
  VoicePlay& st = pb.vp[static_cast<size_t>(v)];
  const SYMBOL& s = symbol(v, k);
  if (s.type == NOTE) au_set_atabs(v, k, st.atab);
  if (st.tied && s.type == NOTE) {  // a note of the chain: the pending tone goes on
    if (k == st.tie_last) st.tied = false;
    return;
  }
  st.tied = false;
  const double g = end_pending(pb, v, k);
  st.pending = k;
  st.start = pb.t;
  st.grace = g;
  st.tie_last = k;
  if (s.type != NOTE) return;
  au_copy_atab(st.atab, st.patab);
  st.pkey = st.key;
  st.loud = LOUD_BASE + LOUD_ACCENT * std::exp(-(pb.t - pb.tbar) / LOUD_FADE);
  st.tie_last = find_ties(pos, v, k, st.atab, st.key, pb.fc);
  st.tied = st.tie_last != k;
}

void play_symbol(Playback& pb, int pos, int v, int k) {
  VoicePlay& st = pb.vp[static_cast<size_t>(v)];
  const SYMBOL& s = symbol(v, k);
  switch (s.type) {
    case NOTE:
    case REST: play_note_or_rest(pb, pos, v, k); break;
    case BAR:
      au_clear_atab(st.atab);
      pb.tbar = pb.t;
      break;
    case CLEF:
    case KEYSIG: apply_key_symbol(s, st.key); break;
    default: break;
  }
}

// Every voice's pending note ends as written; the block ends when the last of them does.
void finish_block(Playback& pb) {
  double end = pb.t;
  for (int v = 0; v < nvoice; v++) {
    if (!plays(v)) continue;
    VoicePlay& st = pb.vp[static_cast<size_t>(v)];
    if (st.pending < 0 || symbol(v, st.pending).type != NOTE) continue;
    const double tn = st.start + written_seconds(pb, v);
    play_pending(pb, v, tn);
    end = std::max(end, tn);
  }
  if (vb >= 1) putfmt(stderr, " ");
  tsave = end;
}

bool block_has_notes() {
  for (int v = 0; v < nvoice; v++)
    for (int k = 0; plays(v) && k < voice[static_cast<size_t>(v)].nsym; k++)
      if (symbol(v, k).type == NOTE || symbol(v, k).type == REST) return true;
  return false;
}

// A tempo below the slowest (or not a number) is held at the slowest, so that every time is
// finite.
double held_tempo(double tempo) { return tempo >= MINPLAYTEMPO ? tempo : MINPLAYTEMPO; }

void check_voice_count() {
  if (nvoice > AU_MAXV) rx("play_notes: increase AU_MAXV", "");
}

}  // namespace

void au_clear_atab(AU_ATAB& atab) { atab.fill(0); }

void au_copy_atab(const AU_ATAB& src, AU_ATAB& dst) { dst = src; }

void au_set_atab(int pit, int acc, AU_ATAB& atab) {
  if (acc) atab[static_cast<size_t>(staff_letter(pit))] = acc;
}

void au_set_atabs(int v, int k, AU_ATAB& atab) {
  const SYMBOL& s = symbol(v, k);
  for (int i = 0; i < s.gr.n && i < MAXGR; i++)
    au_set_atab(s.gr.p[static_cast<size_t>(i)], s.gr.a[static_cast<size_t>(i)], atab);
  for (int i = 0; i < s.npitch && i < MAXHD; i++)
    au_set_atab(s.pits[static_cast<size_t>(i)], s.accs[static_cast<size_t>(i)], atab);
}

int hs_shift(int pit, int acc, AU_ATAB& atab, const KEYSTR& key) {
  static constexpr int semitone[7] = {0, 2, 4, 5, 7, 9, 11};  // C D E F G A B
  const int sounding = pit + clef_steps(key.data.clef) - MIDDLE_C_PITCH;
  const int letter = mod7(sounding);
  int& written = atab[static_cast<size_t>(staff_letter(pit))];
  if (acc) written = acc;
  const int semis = written ? acc_value(written) : key_semitones(key, letter);
  return semitone[letter] + semis + 12 * floor_div7(sounding);
}

void au_write_note(double t0, double tn, double tx, int hs, const AU_QUALITY& q, double amp,
                   SBUF& sb) {
  if (hs == AU_SILENT) return;
  const double freq = MIDDLE_C * std::pow(2.0, hs / 12.0);
  if (!(freq >= LOWEST_HZ && freq < sb.sps / 2.0)) return;
  if (q.type == AU_SINE)
    au_add_sample(t0, tn, tx, freq, q, amp, sb);
  else if (q.type == AU_SAWTOOTH)
    au_add_ssample(t0, tn, tx, freq, q, amp, sb);
  else
    au_add_tsample(t0, tn, tx, freq, q, amp, sb);
}

void au_play_note(int v, int k, double t0, double tn, double tadd, double tgr, const AU_ATAB& atab,
                  const KEYSTR& key, const AU_QUALITY& q, double amp, SBUF& sb) {
  const SYMBOL& s = symbol(v, k);
  AU_ATAB ta = atab;
  const int ngr = std::min(s.gr.n, MAXGR);
  // grace notes cannot reach back into what has been written out already
  tgr = std::min(tgr, t0 - sb.t1);
  if (ngr > 0 && tgr > 0) {
    const double dt = tgr / ngr;
    for (int i = 0; i < ngr; i++) {
      const double g0 = t0 - tgr + i * dt;
      const int hs =
          hs_shift(s.gr.p[static_cast<size_t>(i)], s.gr.a[static_cast<size_t>(i)], ta, key);
      au_write_note(g0, g0 + dt, g0 + dt + tadd, hs, q, amp, sb);
    }
  }
  for (int i = 0; i < s.npitch && i < MAXHD; i++) {
    const int hs =
        hs_shift(s.pits[static_cast<size_t>(i)], s.accs[static_cast<size_t>(i)], ta, key);
    au_write_note(t0, tn, tn + tadd, hs, q, amp, sb);
  }
}

int au_flow_control(int pos, int v, int k, AU_FLOWCTRL& fc) {
  auto jump = [&fc](int to) {
    fc.repeat = 1;
    fc.lrep = AU_NOPOS;
    fc.nrep++;
    return to;
  };
  if (pos == end_marker()) {
    // a section opened by a left repeat and never closed is played twice
    if (!fc.repeat && fc.lrep != AU_NOPOS && fc.lrep != 0) return jump(fc.lrep);
    return pos;
  }
  if (v < 0 || k < 0 || symbol(v, k).type != BAR) return pos;
  const SYMBOL& s = symbol(v, k);
  const bool right = s.u == BAR_RREP || s.u == BAR_DREP;
  if (!fc.repeat) {
    if (s.u == BAR_LREP) fc.lrep = pos;
    if (!right) return pos;
    if (fc.lrep == AU_NOPOS && fc.rrep != AU_NOPOS) fc.lrep = fc.rrep;
    fc.rrep = pos;
    return fc.lrep != AU_NOPOS ? jump(fc.lrep) : pos;
  }
  if (right) {
    fc.repeat = 0;
    if (s.u == BAR_DREP) fc.lrep = pos;
  } else if (first_ending(s) && fc.rrep != AU_NOPOS) {
    // the second pass skips the first ending
    const int to = fc.rrep;
    fc.rrep = AU_NOPOS;
    fc.repeat = 0;
    return to;
  }
  return pos;
}

int find_ties(int pos, int v, int k, const AU_ATAB& atab, const KEYSTR& key,
              const AU_FLOWCTRL& fc) {
  const SYMBOL& first = symbol(v, k);
  if (!first.slur_st) return k;
  AU_ATAB ta = atab;
  KEYSTR kk = key;
  AU_FLOWCTRL f = fc;
  AU_ATAB scratch = atab;
  const int h0 = hs_shift(first.pits[0], first.accs[0], scratch, kk);
  int last = k;
  for (int p = xp[static_cast<size_t>(pos)].next; f.nrep <= AU_MAXJUMPS;) {
    if (p != end_marker() && sym_at(p, v) >= 0) {
      const int j = sym_at(p, v);
      const SYMBOL& s = symbol(v, j);
      if (s.type == REST) return last;
      if (s.type == NOTE) {
        if (!s.slur_end) return last;
        const int h = hs_shift(s.pits[0], s.accs[0], ta, kk);
        // a tied note keeps its accidental across a bar line
        const bool same = h == h0 || (s.pits[0] == first.pits[0] && s.accs[0] == 0);
        if (!same) return last;
        last = j;
        if (!s.slur_st) return last;
      }
      if (s.type == BAR) au_clear_atab(ta);
      apply_key_symbol(s, kk);
    }
    const int np = flow_after(p, f);
    if (p == end_marker() && np == p) return last;
    p = xp[static_cast<size_t>(np)].next;
  }
  return last;
}

void au_play_notes(double tempo, const std::vector<AU_QUALITY>& q) {
  check_voice_count();
  Playback pb;
  tempo = held_tempo(tempo);
  pb.spu = 60.0 / (48.0 * tempo);
  pb.gtime = GRACE_UNITS * pb.spu;
  pb.t0 = pb.t = pb.tbar = tsave;
  pb.block_end = block_units();
  pb.vp.resize(static_cast<size_t>(std::max(nvoice, 0)));
  for (int v = 0; v < nvoice; v++) {
    VoicePlay& st = pb.vp[static_cast<size_t>(v)];
    st.q = v < static_cast<int>(q.size()) ? q[static_cast<size_t>(v)] : au_set_quality(1);
    copyKsig(voice[static_cast<size_t>(v)].key0, &st.key);
    st.start = pb.t;
  }
  long long dots = static_cast<long long>(std::floor(pb.t / DOT_SECONDS));
  for (int pos = xp[0].next;;) {
    if (pos != end_marker()) {
      const long long now = static_cast<long long>(std::floor(pb.t / DOT_SECONDS));
      for (; dots < now; dots++)
        if (vb >= 1) putfmt(stderr, ".");
      for (int v = 0; v < nvoice; v++)
        if (plays(v) && sym_at(pos, v) >= 0) play_symbol(pb, pos, v, sym_at(pos, v));
    }
    const int next = flow_after(pos, pb.fc);
    if (pb.fc.nrep > AU_MAXJUMPS) {
      putfmt(stderr, "\n+++ Implausibly many repeats... terminate audio output\n");
      break;
    }
    if (pos == end_marker() && next == pos) break;
    if (next != pos) {
      restore_keys(pb, next);
      for (VoicePlay& st : pb.vp) au_clear_atab(st.atab);
      pb.tbar = pb.t;
    }
    if (pos != end_marker()) {
      // the last position reaches to the end of the music written in the block
      const XPOS& x = xp[static_cast<size_t>(pos)];
      double dur = std::max(0.0f, x.dur);
      if (x.next == end_marker()) dur = std::max(dur, pb.block_end - x.time);
      pb.units += dur;
      pb.t = pb.t0 + pb.units * pb.spu;
    }
    pos = xp[static_cast<size_t>(next)].next;
  }
  finish_block(pb);
}

void output_audio() {
  if (!audio_file_open()) return;
  check_voice_count();
  const std::string& aq = cfmt.auquality;
  for (char c : aq) au_set_quality(c - '0');  // every character must name a timbre
  std::vector<AU_QUALITY> q;
  for (int v = 0; v < nvoice; v++) {
    const int digit =
        aq.empty() ? 1 : aq[std::min<size_t>(static_cast<size_t>(v), aq.size() - 1)] - '0';
    q.push_back(au_set_quality(digit));
  }
  const double tempo = held_tempo(cfmt.playtempo);
  if (vb >= 4) {
    putfmt(stderr, "\nPlayback: tempo=%.0f\n", tempo);
    for (int v = 0; v < nvoice; v++)
      putfmt(stderr, "voice %d: select set %d (%s)\n", v + 1, q[static_cast<size_t>(v)].num,
             q[static_cast<size_t>(v)].name.c_str());
  }
  if (vb >= 5) {
    std::vector<int> shown;
    for (const AU_QUALITY& x : q) {
      if (std::find(shown.begin(), shown.end(), x.num) != shown.end()) continue;
      shown.push_back(x.num);
      au_print_quality(x);
    }
  }
  // A tune's first block with notes is played before its first staff line is set (a block of
  // only clef, key or meter changes sets no staff line).
  if (mline == 0 && block_has_notes()) au_titles++;
  au_play_notes(tempo, q);
}
