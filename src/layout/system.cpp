#include "layout/system.h"

#include <algorithm>
#include <string_view>
#include <utility>
#include <vector>

#include "draw/bars.h"
#include "draw/extents.h"
#include "draw/pass.h"
#include "draw/slurs.h"
#include "format/format.h"
#include "input/fields.h"
#include "layout/alignment.h"
#include "layout/lines.h"
#include "layout/listing.h"
#include "layout/spacing.h"
#include "layout/staves.h"
#include "layout/stems.h"
#include "layout/times.h"
#include "layout/widths.h"
#include "main/options.h"
#include "main/run_state.h"
#include "output/buffer.h"
#include "output/files.h"
#include "output/fonts.h"
#include "parse/keys.h"
#include "parse/scanner.h"
#include "parse/symbols.h"
#include "playback/play.h"
#include "support/diag.h"
#include "support/printf.h"
#include "support/strings.h"

namespace {

constexpr int SYSTEM_BUFFER = 3000;  // room made in the page buffer before each system
constexpr int STAFF_HEIGHT = 24;     // bottom to top line of a staff
constexpr float STAFF_LINE_WIDTH = 0.8f;
constexpr int VOICE_CAP = 1000000;   // voice numbers of -V are read up to this
constexpr float MAX_LABEL_SHARE = 0.4f;  // voice labels take at most this share of the width
constexpr float STAFF_CLEARANCE = 4; // the ink of a staff keeps this far from the staff above
// and its texts over the staff (chord symbols, annotations, endings) a staff space and a half,
// so that they stand plainly nearer their own staff and are not read with the staff above
constexpr float TEXT_CLEARANCE = 9;

bool block_holds_music() {
  for (int v = 0; v < nvoice; v++)
    if (voice[v].nsym > 0) return true;
  return false;
}

// Every voice goes back to its meter and key at the start of the block, for layout and drawing.
void restore_block_start() {
  for (int v = 0; v < nvoice; v++) {
    VCESPEC& vc = voice[v];
    vc.meter = vc.meter0;
    if (vc.key0) vc.key = asgnKsig(vc.key, vc.key0);
    if (!do_meter) vc.meter.insert = 0;
  }
}

// Marks the voices that are drawn: the selected ones that hold music. Returns their number.
int choose_drawn_voices() {
  vc_select();
  mvoice = 0;
  ivc0 = -1;
  for (int v = 0; v < nvoice; v++) {
    VCESPEC& vc = voice[v];
    if (!vc.select) vc.nsym = 0;
    vc.draw = vc.nsym > 0 ? 1 : 0;
    if (!vc.draw) continue;
    if (ivc0 < 0) ivc0 = v;
    mvoice++;
  }
  return mvoice;
}

// A block that opens with music rather than a numbered bar (a part after a P: line, say) is
// still in bar first_bar there, and the opening of its first line carries that number as a
// line carried over from before does: on the repeat sign that opens the block, else on an
// invisible bar. A block opening with a pickup numbers the bar after it first_bar; that bar
// then shows the number itself, except where only the first bar of each line is numbered.
void number_block_start(VCESPEC& vc, const std::vector<SYMBOL>& list, int first_bar) {
  if (cfmt.barnums < 0) return;
  bool music = false;
  for (int i = 0; i < vc.nsym; i++) {
    const SYMBOL& s = list[i];
    if (s.type == NOTE || s.type == REST) music = true;
    if (s.type != BAR || s.t == 0) continue;
    if (!music || (s.t == first_bar && cfmt.barnums > 0)) return;
    break;
  }
  if (!music) return;
  if (!vc.insert_btype) vc.insert_btype = BAR_INVIS;
  vc.insert_bnum = first_bar;
}

// Stems, beams, times and widths of every drawn voice. Every voice counts its bars from the
// number the block starts with; the first drawn voice's count goes on to the next block.
void prepare_voices() {
  const int first_bar = barinit;
  int reached = barinit;
  for (int v = 0; v < nvoice; v++) {
    VCESPEC& vc = voice[v];
    if (!vc.draw) continue;
    std::vector<SYMBOL>& list = symv[v];
    set_sym_chars(0, vc.nsym, list);
    set_beams(0, vc.nsym, list);
    set_stems(0, vc.nsym, list, vc.stems);
    barinit = first_bar;
    const int bars = set_sym_times(0, vc.nsym, list, vc.meter0);
    if (v == ivc0) reached = bars;
    number_block_start(vc, list, first_bar);
    setSymWidths(0, vc.nsym, list, v);
  }
  barinit = reached;
}

// The block is done: the voices move on to the meter and key reached, and nothing of this
// block (symbols, carried-over bars, parser state) reaches the next one but what waits for the
// next note (a chord symbol, a tuplet, a tie, ...).
void end_block() {
  for (int v = 0; v < nvoice; v++) {
    VCESPEC& vc = voice[v];
    vc.nsym = 0;
    vc.meter = vc.meter0 = vc.meter1;
    if (vc.key1) {
      vc.key = asgnKsig(vc.key, vc.key1);
      vc.key0 = asgnKsig(vc.key0, vc.key1);
    }
    vc.insert_btype = vc.insert_num = vc.insert_bnum = 0;
    vc.insert_space = 0;
    vc.insert_text.clear();
    vc.insert_vtxt.clear();
  }
  clear_running_endings();
  init_block_params();
}

// Staff scale: the format's scale, with a scale of 0 or less read as 1.
float staff_scale() { return cfmt.scale > 0 ? cfmt.scale : 1.0f; }

// The opening blocks (clef, key, meter, carried bar) of the drawn voices, in columns; returns
// the widest.
float opening_width() {
  for (int v = 0; v < nvoice; v++) {
    if (!voice[v].draw) continue;
    float w = 0;
    nsym_st[v] = set_initsyms(v, &w);
  }
  return align_openings();
}

// The staff written last in the block, which the next staff keeps clear of.
struct StaffAbove {
  bool drawn = false;  // none yet: the next staff is the block's first
  bool label = false;  // and it stands under a part label
  STAFF_REACH reach;   // what its drawing reached
  float gap = 0;       // from its bottom line down to the present position, in staff points
  float indent = 0;    // how far its x lie right of the staff's start
};

// How much lower than the separations put it a staff must stand whose drawing reached r, with
// room above its top line: so far that its ink keeps STAFF_CLEARANCE from the ink of the staff
// above (its texts TEXT_CLEARANCE), and, for the first staff of a block, that nothing of it
// rises over the position where it starts (the heading or the text before it ends there).
// Under a part label the first staff also rises until its ink, its top line at least, reaches
// that position (negative room).
float extra_room(const StaffAbove& above, const STAFF_REACH& r, float room, float indent) {
  if (!above.drawn) {
    const float over = std::max(r.highest, static_cast<float>(STAFF_HEIGHT)) - STAFF_HEIGHT - room;
    return above.label ? over : std::max(0.0f, over);
  }
  return reach_overlap(above.reach, r, above.gap + room, indent - above.indent, STAFF_CLEARANCE,
                       TEXT_CLEARANCE);
}

// Writes the staves of one system for the line [ip1, ip2) of width len after the opening
// block wid0, the drawn voices from top to bottom. Each staff is drawn before the skip down to
// it is written, so that the skip can make room for what it reaches up to.
void write_system(FILE* fp, int ip1, int ip2, float wid0, float len, float indent,
                  StaffAbove& above) {
  const float scale = staff_scale();
  float A = cfmt.staffsep, B = cfmt.staffsep;  // within the system, above it
  if (mvoice > 1) {
    A = cfmt.sysstaffsep;
    B = cfmt.systemsep;
  }
  std::vector<float> htab(nvoice, 0);
  float dy = 0;
  int drawn = 0;
  for (int v = 0; v < nvoice; v++) {
    VCESPEC& vc = voice[v];
    if (!vc.draw) continue;
    ivc = v;
    nsym = copy_vsyms(v, ip1, ip2, wid0);
    a2b("\n%% --- ln %d vc %d \n", mline, v + 1);
    const int at = nbuf;  // where the skip down to this staff goes
    const float room = (drawn == 0 ? B : A) / 2;
    a2b("gsave %.3f %.3f scale %.2f setlinewidth\n", scale, scale, STAFF_LINE_WIDTH);
    if (do_indent || indent > 0) a2b(" %.2f 0 T ", indent);
    a2b("%.2f staff\n", len + wid0);
    const float below = vc.sep > 1000 ? vc.sep - 2000 : vc.sep + A;
    float b = 0;
    drawSyms(fp, below - A / 2, &b);
    const float extra = extra_room(above, staff_reach, room, indent);
    if (drawn > 0) dy += extra;  // the first staff's extra moves the whole system
    htab[v] = dy;
    if (++drawn == mvoice) mstave_deco(fp, ip1, ip2, wid0, dy, htab);
    a2b("grestore\n");
    bskip_at(at, scale * (room + STAFF_HEIGHT + extra));
    bskip(-scale * b);
    buffer_reach(scale * (indent + staff_reach.left), scale * (indent + staff_reach.right));
    dy += A / 2 + STAFF_HEIGHT - b;
    above.drawn = true;
    above.reach = staff_reach;
    above.gap = -b;
    above.indent = indent;
  }
  if (mvoice > 1) {
    bskip(scale * (B / 2 - A / 2));
    above.gap += B / 2 - A / 2;
  }
}

// How far the staves of the next system start right of the left margin: the first line of a
// tune by the format's indent, and every line by what its voice labels need, up to a share of
// the staff width (a longer label is broken into lines to fit).
float line_indent() {
  const float first = do_indent ? cfmt.indent : 0;
  const float labels = fit_labels(MAX_LABEL_SHARE * cfmt.staffwidth / staff_scale());
  return std::max({first, labels, 0.0f});
}

// Each drawn voice's staff now shows its key at the end of the line drawn: the key at the
// opening, or the last change drawn within the line.
void remember_shown_keys() {
  for (int v = 0; v < nvoice; v++)
    if (voice[v].draw && voice[v].key) voice[v].key_shown = voice[v].key->data;
}

// Sets the block staff line by staff line; after_label: the block starts under a part label.
void write_lines(FILE* fp, bool after_label) {
  const int end = xp_end();
  int ip1 = xp[0].next;
  StaffAbove above;
  above.label = after_label;
  while (ip1 != end) {
    ip1 = contract_ksigs(ip1);
    if (ip1 == end) break;  // only clef, key or meter changes were left
    room_for_arriving_pieces(ip1);
    mline++;
    check_buffer(fp, SYSTEM_BUFFER);
    const float wid0 = opening_width();
    const float indent = line_indent();
    const float width = cfmt.staffwidth / staff_scale() - wid0 - indent;
    int ip2 = select_piece(ip1);
    ip2 = check_overflow(ip1, ip2, width);
    room_for_leaving_pieces(ip1, ip2, width);
    const float len = set_glue(ip1, ip2, width);
    check_bars1(ip1, ip2);
    check_bars2(ip1, ip2);
    write_system(fp, ip1, ip2, wid0, len, indent, above);
    remember_shown_keys();
    buffer_eob(fp);
    do_indent = do_meter = 0;
    ip1 = ip2;
  }
}

// Reads "n" or "n-m" of a voice selection at s[i]; false when the item is malformed.
bool read_voice_item(std::string_view s, size_t& i, int& from, int& to) {
  from = read_digits(s, i, VOICE_CAP);
  if (from < 0) return false;
  to = from;
  if (i < s.size() && s[i] == '-') {
    i++;
    to = read_digits(s, i, VOICE_CAP);
    if (to < 0) return false;
  }
  return true;
}

}  // namespace

int vc_select() {
  if (vcselstr.empty()) return nvoice;
  const std::string_view s = vcselstr;
  for (int v = 0; v < nvoice; v++) voice[v].select = 0;
  size_t i = 0;
  for (;;) {
    int from = 0, to = 0;
    if (!read_voice_item(s, i, from, to)) rx("Bad voice selection: -V ", vcselstr.c_str());
    for (int n = std::max(from, 1); n <= std::min(to, nvoice); n++) voice[n - 1].select = 1;
    if (i == s.size()) break;
    if (s[i] != ',') rx("Bad voice selection: -V ", vcselstr.c_str());
    i++;
  }
  int selected = 0;
  for (int v = 0; v < nvoice; v++) selected += voice[v].select;
  if (verbose >= 4) {
    std::string list;
    for (int v = 0; v < nvoice; v++)
      if (voice[v].select) list += strfmt(" %d", v + 1);
    putfmt(stderr, "Selection <%s>   selected voices:%s\n", vcselstr.c_str(), list.c_str());
  }
  return selected;
}

bool block_after_label = false;

void outMusic(FILE* fp) {
  const bool after_label = std::exchange(block_after_label, false);
  end_music_block();
  for (int v = 0; v < nvoice; v++) {
    VCESPEC& vc = voice[v];
    vc.meter1 = vc.meter;
    if (vc.key) vc.key1 = copyKsig(vc.key, vc.key1);
  }
  if (block_holds_music()) open_first_page(fp);
  if (nvoice == 0) {
    init_block_params();
    return;
  }
  if (vb > 1) print_vsyms();
  alfa_last = 0.1f;
  beta_last = 0;
  restore_block_start();
  if (choose_drawn_voices() == 0) {  // nothing to draw: nothing is written
    end_block();
    return;
  }
  check_margin(cfmt.leftmargin);
  open_block_repeats();
  prepare_voices();
  set_style_pars(mvoice == 1 ? cfmt.strict1 : cfmt.strict2);
  set_poslist();
  set_xpwid();
  set_spaces();
  if (make_audio) output_audio();
  write_lines(fp, after_label);
  end_block();
}

void end_tune_music() {
  clear_block_repeats();
  clear_slur_carry();
}
