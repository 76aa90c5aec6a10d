#include "input/fields.h"

#include <algorithm>

#include "input/reader.h"
#include "input/select.h"
#include "input/tunes.h"
#include "parse/lyrics.h"
#include "parse/symbols.h"
#include "support/diag.h"
#include "support/printf.h"
#include "support/strings.h"

ISTRUCT info;
ISTRUCT default_info;
int xrefnum = 0;
int numtitle = 0;
std::string lvoiceid;

namespace {

// The value of a field without its leading and trailing blanks and newlines, cut to n characters.
std::string stripped(std::string_view v, size_t n = FIELDLEN) {
  std::string s = strip(v);
  if (s.size() > n) s.resize(n);
  return s;
}

// Stores a book or composer line, or warns when the table is full.
template <size_t N>
void store_line(std::array<std::string, N>& lines, int& n, std::string_view v, const char* full) {
  if (n >= static_cast<int>(N)) {
    wng(full, "");
    return;
  }
  lines[n++] = stripped(v);
}

// Stores a field value and keeps the unstripped value as header text of the given kind.
void store_text(std::string& field, std::string_view v, int type) {
  field = stripped(v);
  add_text(v, type);
}

}  // namespace

int info_field(std::string_view line) {
  line = line.substr(0, std::min(line.find('%'), line.size()));
  ISTRUCT& rec = within_block ? info : default_info;
  if (line.size() < 2 || line[1] != ':') return 0;
  const std::string_view v = line.substr(2);
  switch (line[0]) {
    case 'X':
      info.xref = stripped(v);
      xrefnum = get_xref(info.xref);
      return XREF;
    case 'A': rec.area = stripped(v); return INFO;
    case 'B': store_line(rec.book, rec.nbook, v, "Too many B: book lines"); return INFO;
    case 'C': store_line(rec.comp, rec.ncomp, v, "Too many C: composer lines"); return INFO;
    case 'D': store_text(rec.disc, v, TEXT_D); return INFO;
    case 'F': return INFO;
    case 'G': rec.group = stripped(v); return INFO;
    case 'H': store_text(rec.hist, v, TEXT_H); return HISTORY;
    case 'I': rec.info = stripped(v); return INFO;
    case 'K': rec.key = stripped(v); return KEY;
    case 'L': rec.len = stripped(v); return DLEN;
    case 'M': rec.meter = stripped(v); return METER;
    case 'N': store_text(rec.notes, v, TEXT_N); return INFO;
    case 'O': rec.orig = stripped(v); return INFO;
    case 'P': rec.parts = stripped(v); return PARTS;
    case 'Q': rec.tempo = stripped(v); return TEMPO;
    case 'R': rec.rhyth = stripped(v); return INFO;
    case 'S': rec.src = stripped(v); return INFO;
    case 'T': {
      numtitle = std::min(numtitle + 1, 3);
      std::string& t = numtitle == 1 ? rec.title : numtitle == 2 ? rec.title2 : rec.title3;
      trim_title(t, stripped(v));
      return TITLE;
    }
    case 'V': lvoiceid = stripped(v, VOICEIDLEN); return VOICE;
    case 'W': add_text(v, TEXT_W); return WORDS;
    case 'Z': store_text(rec.trans, v, TEXT_Z); return INFO;
    case 'E': case 'w': case ':': case '|':
      return 0;
    default:
      if (vb > 0) putfmt(stderr, "Unknown header line \"%.*s\"\n", static_cast<int>(line.size()), line.data());
      return 0;
  }
}

void trim_title(std::string& dest, std::string_view title) {
  const size_t comma = title.find(',');
  if (comma != std::string_view::npos && stripped(title.substr(comma + 1)) == "The") {
    dest = "The " + std::string(title.substr(0, comma));
  } else {
    dest = std::string(title);
  }
  if (dest.size() > static_cast<size_t>(FIELDLEN)) dest.resize(FIELDLEN);
}

void reset_info(ISTRUCT& rec) {
  for (std::string* f : {&rec.area, &rec.disc, &rec.group, &rec.hist, &rec.info, &rec.notes,
                         &rec.orig, &rec.rhyth, &rec.src, &rec.title, &rec.title2, &rec.title3,
                         &rec.parts, &rec.trans, &rec.tempo})
    f->clear();
  rec.key = "C";
  rec.meter = "4/4";
  rec.nbook = 0;
  rec.ncomp = 0;
}

void get_default_info() {
  std::string xref = info.xref;
  info = default_info;
  info.xref = std::move(xref);
}

namespace {

// Empties the voice lists and the lyrics pool; the first voice becomes the current one. A tie
// written after a voice's last note keeps waiting for its next note when keep_ties is set.
void empty_voices(bool keep_ties) {
  nwline = 0;
  nwpool = 0;
  if (!voice.empty() && !keep_ties) voice[0].end_slur = 0;
  for (int v = 0; v < nvoice && v < static_cast<int>(voice.size()); v++) {
    voice[v].nsym = 0;
    voice[v].insert_btype = 0;
    if (!keep_ties) voice[v].end_slur = 0;
    voice[v].rem_slur = 0;
  }
  ivc = 0;
}

}  // namespace

void init_parse_params() {
  reset_parse_state();
  empty_voices(false);
}

void init_block_params() {
  carry_parse_state();
  empty_voices(true);
}
