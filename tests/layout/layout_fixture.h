// tests/layout/layout_fixture.h
/// A fresh tune for the layout tests: the parser's voices and tables of the test parser, plus the
/// position list, the line buffer and the opening symbols; the standard format with round
/// dimensions; an empty page buffer. Helpers parse music into voices and run the passes that
/// the staff-system driver runs before it cuts the music into lines.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../parse/parse_fixture.h"
#include "layout/alignment.h"
#include "layout/spacing.h"
#include "layout/stems.h"
#include "layout/times.h"
#include "layout/widths.h"
#include "main/options.h"
#include "parse/keys.h"
#include "output/buffer.h"
#include "output/files.h"

/// The positions of the list in order.
inline std::vector<int> positions() {
  std::vector<int> out;
  for (int k = xp[0].next; k != xp_end(); k = xp[k].next) out.push_back(k);
  return out;
}

class LayoutTest : public ParseTest {
 protected:
  void SetUp() override {
    ParseTest::SetUp();
    maxVc = 6;  // room for the voices of a small score
    voice.resize(maxVc);
    symv.resize(maxVc, std::vector<SYMBOL>(maxSyms));
    voice[0].meter0 = voice[0].meter;  // as a voice named by a voice field starts
    voice[0].key0 = copyKsig(voice[0].key, voice[0].key0);
    xp.assign(maxSyms + 1, XPOS{});
    for (XPOS& x : xp) x.p.assign(maxVc, -1);
    sym.assign(maxSyms, SYMBOL{});
    sym_st.assign(maxVc, std::vector<SYMBOL>(NSYM_ST));
    nsym_st.assign(maxVc, 0);
    set_standard_format(cfmt);
    cfmt.staffwidth = 500;
    cfmt.scale = 1;
    cfmt.indent = 0;
    nfontnames = 0;
    make_font_list(cfmt);
    clear_buffer();
    use_buffer = 0;
    epsf = 0;
    gmode = GLUE_FILL;
    vcselstr.clear();
    make_audio = 0;
    mline = 0;
    barinit = 1;
    do_indent = do_meter = 0;
    mvoice = 0;
    ivc0 = -1;
  }

  /// Parses one music line into voice id (created when new), as input line n.
  void music(const std::string& id, const std::string& line, int n = 1) {
    ivc = switch_voice(id);
    parse_clean(line, n);
  }

  /// Marks every voice with symbols as drawn, as the driver does for a block.
  void draw_all() {
    mvoice = 0;
    ivc0 = -1;
    for (int v = 0; v < nvoice; v++) {
      voice[v].draw = voice[v].nsym > 0;
      if (!voice[v].draw) continue;
      if (ivc0 < 0) ivc0 = v;
      mvoice++;
    }
  }

  /// The preparation passes and widths of voice v.
  static void prepare(int v) {
    std::vector<SYMBOL>& list = symv[v];
    const int n = voice[v].nsym;
    set_sym_chars(0, n, list);
    set_beams(0, n, list);
    set_stems(0, n, list);
    set_sym_times(0, n, list, voice[v].meter0);
    setSymWidths(0, n, list, v);
  }

  /// Everything the driver does before the first staff line: drawn voices, preparation, the
  /// position list with its widths and distances.
  void align(float strictness = 0.5f) {
    draw_all();
    for (int v = 0; v < nvoice; v++)
      if (voice[v].draw) prepare(v);
    set_style_pars(strictness);
    set_poslist();
    set_xpwid();
    set_spaces();
  }

  /// What the page buffer holds now.
  static std::string buffer_text() { return std::string(buf.data(), static_cast<size_t>(nbuf)); }
};
