#include "parse/voices.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "format/format.h"
#include "input/fields.h"
#include "input/reader.h"
#include "input/tunes.h"
#include "main/run_state.h"
#include "parse/keys.h"
#include "parse/meter.h"
#include "parse/symbols.h"
#include "parse/transpose.h"
#include "support/diag.h"
#include "support/memory.h"
#include "support/strings.h"

namespace {

constexpr int GROUP_MAX = 100;       // staves, braces and brackets: at most one per voice
constexpr float SPACE_MAX = 999.0f;  // spacing in points; 1000 and above would read as absolute
constexpr float SPACE_ABSOLUTE = 2000.0f;  // added to a spacing written without a sign

struct Option {
  std::string name;
  std::string value;
  bool has_value = false;
};

// Cuts text to n characters, saying so.
std::string cut(std::string text, std::size_t n) {
  if (text.size() > n) {
    wng("Text too long in voice spec, cut: ", text.c_str());
    text.resize(n);
  }
  return text;
}

// Splits a voice field into words "name" or "name=value"; a value that starts with a double
// quote runs to the closing quote and may hold blanks.
std::vector<Option> split_options(std::string_view s) {
  std::vector<Option> words;
  std::size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && s[i] == ' ') ++i;
    if (i >= s.size()) break;
    Option o;
    while (i < s.size() && s[i] != ' ' && s[i] != '=') o.name += s[i++];
    if (i < s.size() && s[i] == '=') {
      o.has_value = true;
      ++i;
      if (i < s.size() && s[i] == '"') {
        std::size_t close = s.find('"', i + 1);
        std::size_t end = close == std::string_view::npos ? s.size() : close;
        o.value = std::string(s.substr(i + 1, end - i - 1));
        i = close == std::string_view::npos ? s.size() : close + 1;
      } else {
        while (i < s.size() && s[i] != ' ') o.value += s[i++];
      }
    }
    o.name = cut(o.name, VOICE_WORDLEN);
    o.value = cut(o.value, VOICE_WORDLEN);
    words.push_back(o);
  }
  return words;
}

// A whole number from an option value, held to 0..GROUP_MAX.
int group_count(const std::string& v) {
  std::size_t i = 0;
  while (i < v.size() && v[i] == ' ') ++i;
  return std::max(0, read_digits(v, i, GROUP_MAX));
}

void set_adjustments(kdata& d, int clef_adj, int octave_adj) {
  d.adj_clef = clef_adj;
  d.adj_octave = octave_adj;
  d.adj_pit = clef_adj + octave_adj;
}

// Octave marks at the end of a value: each "," lowers the music an octave on the staff (+7),
// each "'" raises it (-7). Removes them from v.
int octave_marks(std::string& v, std::size_t from) {
  int oct = 0;
  while (v.size() > from && (v.back() == ',' || v.back() == '\'')) {
    oct += v.back() == ',' ? 7 : -7;
    v.pop_back();
  }
  return oct;
}

// The clef option. The octave marks place the clef absolutely: repeating the option in a later
// voice field leaves the voice where it is.
void set_clef(kdata& d, std::string v) {
  struct Clef {
    const char* name;
    int code;
    int adj;
  };
  static constexpr Clef clefs[] = {
      {"none", NOCLEF, 0},       {"treble", TREBLE, 0},      {"treble+16", TREBLE, 0},
      {"treble-16", TREBLE, 0},  {"treble+8", TREBLE_P8, 0}, {"treble-8", TREBLE_M8, 0},
      {"tenor", TENOR, 0},       {"bass", BASS, -2},         {"bass+16", BASS, -2},
      {"bass-16", BASS, -2},     {"bass+8", BASS_P8, -2},    {"bass-8", BASS_M8, -2},
      {"alto", ALTO, -1},        {"alto+16", ALTO, -1},      {"alto-16", ALTO, -1},
      {"alto+8", ALTO_P8, -1},   {"alto-8", ALTO_M8, -1}};
  int oct = octave_marks(v, 0);
  for (const Clef& c : clefs) {
    if (v == c.name) {
      d.clef = c.code;
      set_adjustments(d, c.adj, oct);
      return;
    }
  }
  wng("Unknown clef in voice spec: ", v.c_str());
  set_adjustments(d, 0, oct);
}

// The middle option: the note on the middle staff line, with octave marks.
void set_middle(kdata& d, std::string v) {
  if (v.empty() || !is_note_letter(v[0])) {
    wng("Bad note in middle= of voice spec: ", v.c_str());
    return;
  }
  int oct = octave_marks(v, 1);
  set_adjustments(d, clefoffset(v[0]), oct);
}

void set_stems(VCESPEC& v, const std::string& value) {
  if (value == "up") v.stems = 1;
  else if (value == "down") v.stems = -1;
  else if (value == "free") v.stems = 0;
  else wng("Unknown stem setting in voice spec: ", value.c_str());
}

void set_space(VCESPEC& v, const std::string& field, const std::string& value) {
  float sep = 0;
  g_unum(field.c_str(), value.c_str(), sep);
  sep = std::clamp(sep, -SPACE_MAX, SPACE_MAX);
  if (value.empty() || (value[0] != '+' && value[0] != '-')) sep += SPACE_ABSOLUTE;
  v.sep = sep;
}

void apply_option(VCESPEC& v, const Option& o, const std::string& field) {
  const std::string& n = o.name;
  kdata* d = v.key ? &v.key->data : nullptr;
  if (n == "name" || n == "nm") v.name = cut(o.value, NAMELEN);
  else if (n == "sname" || n == "snm") v.sname = cut(o.value, NAMELEN);
  else if (n == "staves" || n == "stv") v.staves = group_count(o.value);
  else if (n == "brace" || n == "brc") v.brace = group_count(o.value);
  else if (n == "bracket" || n == "brk") v.bracket = group_count(o.value);
  else if (n == "achords" || n == "ach" || n == "annotation" || n == "ann")
    g_logv(field.c_str(), o.value.c_str(), v.do_ach);
  else if (n == "space" || n == "spc") set_space(v, field, o.value);
  else if (n == "stems" || n == "stm") set_stems(v, o.value);
  else if (!d) return;  // no key record to receive clef changes
  else if (n == "clef" || n == "cl") set_clef(*d, o.value);
  else if (nocasecmpn(n, "middle", 7) == 0) set_middle(*d, o.value);
  else if (!o.has_value && (n == "treble," || n == "tenor")) {
    d->clef = TREBLE;
    set_adjustments(*d, 0, 0);
  } else if (!o.has_value && n == "alto,") {
    d->clef = ALTO;
    set_adjustments(*d, clefoffset('C'), 0);
  } else if (!o.has_value && n == "bass,,") {
    d->clef = BASS;
    set_adjustments(*d, clefoffset('D') + 7, 0);
  } else {
    wng("Unknown option in voice spec: ", n.c_str());
  }
}

// Makes voice "1" when music or a field inside it comes before any voice field.
void ensure_voice() {
  if (nvoice == 0) ivc = switch_voice("1");
}

void inside_key() {
  VCESPEC& v = voice[ivc];
  copyKsig(v.key, &savekey);
  if (!v.key) v.key = newKsig("inside_key");
  if (!v.key) return;
  parseKey(info.key, v.key, 0);
  // A clef change keeps the voice's signature and the transposition prepared for it.
  if (key_sets_signature(info.key)) set_transtab(halftones, v.key);
  append_key_change(&savekey, v.key);
}

// The voice slots keep their key records from tune to tune for the whole run; they are
// released when the program ends.
void release_voice_keys() {
  for (VCESPEC& v : voice) {
    for (KEYSTR** ks : {&v.key, &v.key0, &v.key1}) {
      if (*ks) Free(*ks, "voice key");
      *ks = nullptr;
    }
  }
}

}  // namespace

int find_voice(std::string_view vid, int* isnew) {
  std::string id = cut(std::string(vid), IDLEN);
  for (int i = 0; i < nvoice; ++i) {
    if (voice[i].id == id) {
      *isnew = 0;
      return i;
    }
  }
  if (nvoice >= maxVc || nvoice >= static_cast<int>(voice.size()))
    rxi("Too many voices; use -maxv to increase limit, now ", maxVc);
  static const bool release_at_exit = std::atexit(release_voice_keys) == 0;
  (void)release_at_exit;
  VCESPEC& v = voice[nvoice];
  // The slot may hold a voice of an earlier tune: its key records are reused, not lost, and
  // start afresh like new ones.
  KEYSTR* key = v.key;
  KEYSTR* key0 = v.key0;
  KEYSTR* key1 = v.key1;
  for (KEYSTR* ks : {key, key0, key1})
    if (ks) *ks = KEYSTR{};
  v = VCESPEC{};
  v.key = key;
  v.key0 = key0;
  v.key1 = key1;
  v.id = id;
  v.meter = default_meter;
  v.key = asgnKsig(v.key, &default_key);
  if (v.key) {
    // The voice takes the transposition prepared for the header key, so that its chord
    // symbols follow a -t request from the first note on.
    v.key->data.add_transp = default_key.data.add_transp;
    v.key->data.add_acc = default_key.data.add_acc;
  }
  lastks = v.key;
  *isnew = 1;
  return nvoice++;
}

int switch_voice(std::string_view str) {
  if (!do_this_tune) return 0;
  std::vector<Option> words = split_options(str);
  if (words.empty()) words.push_back(Option{});
  std::string id = words[0].name;
  if (words[0].has_value) id += "=" + words[0].value;
  int isnew = 0;
  int iv = find_voice(id, &isnew);
  VCESPEC& v = voice[iv];
  std::string field(str);
  for (std::size_t w = 1; w < words.size(); ++w) apply_option(v, words[w], field);
  if (isnew) {
    v.meter0 = v.meter;
    v.key0 = asgnKsig(v.key0, v.key);
  }
  nsym0 = v.nsym;
  lastks = v.key;
  return iv;
}

void handle_inside_field(int type) {
  if (type == VOICE) {
    ivc = switch_voice(lvoiceid);
    return;
  }
  if (type != METER && type != DLEN && type != KEY) return;
  ensure_voice();
  if (nvoice == 0 || ivc < 0 || ivc >= nvoice) return;
  switch (type) {
    case METER:
      if (set_meter(info.meter, &voice[ivc].meter)) append_meter(&voice[ivc].meter);
      break;
    case DLEN:
      set_dlen(info.len, &voice[ivc].meter);
      break;
    case KEY:
      inside_key();
      break;
    default:
      break;
  }
}
