/*
 * Holds the page layout settings and the list of font names that format lines and the drawing code
 * share, fills a FORMAT with one of three presets, and prints one to stderr for checking. A preset
 * function sets the starting values, interpret_format_line then changes single fields, and
 * make_font_list or g_fspc enters the chosen fonts in the list. Lengths are kept in points
 * throughout and turned back into centimetres only for printing. The font list only grows here, so
 * an index returned by add_font stays valid.
 */
#include "format/format.h"

#include <algorithm>
#include <cstdio>

#include "support/diag.h"
#include "support/printf.h"

FORMAT sfmt;
FORMAT dfmt;
FORMAT cfmt;

// Only the first nfontnames entries are in use, each with a different name. add_font keeps the
// count at or below MAXFONTS.
std::array<std::string, MAXFONTS> fontnames;
int nfontnames = 0;

// A copy of the format field of the same name, refreshed by interpret_format_line after each line
// it applies. The preset functions below set only the field, so a preset alone leaves this copy as
// it was.
int slurgraces = 0;

namespace {

// Any value but 0 counts as yes. Both words are ones that g_logv accepts in a format line.
const char* yes_no(int v) { return v ? "yes" : "no"; }

}  // namespace

// The name is cut to MAXFONTNAME characters, as in g_fspc, so a long name given by either way
// compares equal in the font list.
void fontspec(FONTSPEC& f, const std::string& name, float size, int box) {
  f.name = name.substr(0, MAXFONTNAME);
  f.size = size;
  f.box = box;
}

// Returns the font's index in the list, entering it if needed. Only the name counts: the same font
// at sizes 10 and 12 or with a box shares one entry.
int add_font(const FONTSPEC& f) {
  for (int i = 0; i < nfontnames; i++)
    if (fontnames[static_cast<size_t>(i)] == f.name) return i;
  // A full list is left unchanged and -1 is returned, so a caller that uses the result as an index
  // must test it first.
  if (nfontnames >= MAXFONTS) {
    wng("Too many fonts, cannot add: ", f.name.c_str());
    return -1;
  }
  fontnames[static_cast<size_t>(nfontnames)] = f.name;
  // Returns the index before the count goes up: with 4 names in the list the new one gets index 4
  // and the count becomes 5.
  return nfontnames++;
}

// Repeated names cost nothing, since add_font finds them: with the standard format and an empty
// list, these twelve fonts give four entries, Helvetica, Times-Roman, Times-Courier and
// Times-Italic. indexfont and tempofont are not entered here.
void make_font_list(const FORMAT& fmt) {
  for (const FONTSPEC* f : {&fmt.achordfont, &fmt.annotfont, &fmt.barlabelfont, &fmt.barnumfont,
                            &fmt.composerfont, &fmt.partsfont, &fmt.subtitlefont, &fmt.textfont,
                            &fmt.titlefont, &fmt.vocalfont, &fmt.voicefont, &fmt.wordsfont})
    add_font(*f);
}

// Sets the base values on which both other presets build, so a change here also reaches every
// field they don't set themselves.
void set_standard_format(FORMAT& fmt) {
  fmt.name = "standard";
  // Values multiplied by CM are given in centimetres and stored in points; bare numbers such as
  // staffsep are points already.
  fmt.pageheight = 28.0f * CM;
  fmt.staffwidth = 17.4f * CM;
  fmt.topmargin = 1.0f * CM;
  fmt.botmargin = 1.0f * CM;
  fmt.leftmargin = 1.5f * CM;
  fmt.topspace = 0.8f * CM;
  fmt.titlespace = 0.2f * CM;
  fmt.subtitlespace = 0.1f * CM;
  fmt.composerspace = 0.2f * CM;
  fmt.musicspace = 0.2f * CM;
  fmt.partsspace = 0.3f * CM;
  fmt.textspace = 0.5f * CM;
  fmt.wordsspace = 0;
  fmt.staffsep = 46;
  fmt.sysstaffsep = 40;
  fmt.systemsep = 55;
  fmt.vocalspace = 23;
  fmt.indent = 0;
  fmt.scale = 0.7f;
  fmt.maxshrink = 0.65f;
  fmt.lineskipfac = 1.1f;
  fmt.parskipfac = 0.4f;
  // The two strictness values differ here, but a "strictness" format line sets both to the same
  // number.
  fmt.strict1 = 0.3f;
  fmt.strict2 = 0.5f;
  fmt.playtempo = 120;
  fmt.auquality = std::string(1, '1');  // GCC 12 at -O3 warns wrongly on a plain = "1"
  fmt.barnums = -1;
  fmt.barsperstaff = 0;
  // The switches are ints because g_logv writes its 0 or 1 through an int reference.
  fmt.stretchstaff = 1;
  fmt.titleleft = 0;
  fmt.landscape = 0;
  fmt.slurgraces = 0;
  fmt.stretchlast = 0;
  fmt.continueall = 0;
  fmt.breakall = 0;
  fmt.writehistory = 0;
  fmt.withxrefs = 0;
  fmt.oneperpage = 0;
  fmt.titlecaps = 0;
  fontspec(fmt.achordfont, "Helvetica", 12, 0);
  fontspec(fmt.annotfont, "Times-Roman", 12, 0);
  fontspec(fmt.barlabelfont, "Times-Courier", 18, 0);
  fontspec(fmt.barnumfont, "Times-Italic", 12, 0);
  fontspec(fmt.composerfont, "Times-Italic", 11, 0);
  fontspec(fmt.indexfont, "Times-Roman", 11, 0);
  fontspec(fmt.partsfont, "Times-Roman", 11, 0);
  fontspec(fmt.subtitlefont, "Times-Roman", 12, 0);
  fontspec(fmt.tempofont, "Times-Courier", 10, 0);
  fontspec(fmt.textfont, "Times-Roman", 12, 0);
  fontspec(fmt.titlefont, "Times-Roman", 15, 0);
  fontspec(fmt.vocalfont, "Times-Courier", 13, 0);
  fontspec(fmt.voicefont, "Times-Roman", 12, 0);
  fontspec(fmt.wordsfont, "Times-Roman", 12, 0);
}

void set_pretty_format(FORMAT& fmt) {
  // Must come first, as it overwrites the fields set below. What isn't set again keeps its
  // standard value, such as the staff width of 17.4 cm. Some lines repeat the standard value, such
  // as systemsep, and so pin it for this preset.
  set_standard_format(fmt);
  fmt.name = "pretty";
  fmt.titlespace = 0.4f * CM;
  fmt.composerspace = 0.25f * CM;
  fmt.musicspace = 0.25f * CM;
  fmt.partsspace = 0.3f * CM;
  fmt.staffsep = 50;
  fmt.sysstaffsep = 45;
  fmt.systemsep = 55;
  fmt.scale = 0.75f;
  fmt.maxshrink = 0.55f;
  fmt.parskipfac = 0.1f;
  fontspec(fmt.achordfont, "Helvetica", 12, 0);
  fontspec(fmt.annotfont, "Times-Roman", 12, 0);
  fontspec(fmt.composerfont, "Times-Italic", 12, 0);
  fontspec(fmt.partsfont, "Times-Roman", 12, 0);
  fontspec(fmt.subtitlefont, "Times-Roman", 15, 0);
  fontspec(fmt.tempofont, "Times-Courier", 10, 0);
  fontspec(fmt.textfont, "Times-Roman", 10, 0);
  fontspec(fmt.titlefont, "Times-Roman", 18, 0);
  fontspec(fmt.vocalfont, "Times-Courier", 14, 0);
  fontspec(fmt.voicefont, "Times-Roman", 12, 0);
  fontspec(fmt.wordsfont, "Times-Roman", 10, 0);
}

// Starts from the standard format, not from the pretty one, so changes to set_pretty_format don't
// carry over.
void set_pretty2_format(FORMAT& fmt) {
  set_standard_format(fmt);
  fmt.name = "pretty2";
  fmt.titlespace = 0.4f * CM;
  fmt.composerspace = 0.3f * CM;
  fmt.musicspace = 0.25f * CM;
  fmt.partsspace = 0.2f * CM;
  fmt.textspace = 0.2f * CM;
  fmt.staffsep = 55;
  fmt.sysstaffsep = 45;
  fmt.systemsep = 55;
  fmt.scale = 0.7f;
  fmt.maxshrink = 0.55f;
  fmt.parskipfac = 0.1f;
  fmt.titleleft = 1;
  fontspec(fmt.achordfont, "Helvetica", 12, 0);
  fontspec(fmt.annotfont, "Times-Roman", 12, 0);
  // The last argument asks for a box, here for bar labels and bar numbers only.
  fontspec(fmt.barlabelfont, "Times-Courier", 18, 1);
  fontspec(fmt.barnumfont, "Times-Roman", 11, 1);
  fontspec(fmt.composerfont, "Helvetica", 10, 0);
  fontspec(fmt.partsfont, "Times-Roman", 12, 0);
  fontspec(fmt.subtitlefont, "Helvetica-Bold", 13, 0);
  fontspec(fmt.tempofont, "Times-Courier", 10, 0);
  fontspec(fmt.textfont, "Times-Roman", 10, 0);
  fontspec(fmt.titlefont, "Helvetica-Bold", 16, 0);
  fontspec(fmt.vocalfont, "Times-Courier", 13, 0);
  fontspec(fmt.voicefont, "Times-Roman", 12, 0);
  fontspec(fmt.wordsfont, "Times-Roman", 10, 0);
}

// Moves a value outside the range to the nearer limit without a warning. set_scale refuses values
// of 0 or below before it calls this, so they aren't turned into MINSCALE.
float held_scale(float v) { return std::clamp(v, MINSCALE, MAXSCALE); }

// The label is padded to 14 characters to line up with the values in print_format, and "box" is
// the word g_fspc reads.
void print_font(const char* label, const FONTSPEC& fs) {
  putfmt(stderr, "  %-14s %s %.1f", label, fs.name.c_str(), fs.size);
  if (fs.box) putfmt(stderr, " box");
  putfmt(stderr, "\n");
}

// Labels are the keywords of format lines where these differ from the field names, such as
// barnumbers for barnums.
void print_format(const FORMAT& fmt) {
  putfmt(stderr, "\nFormat \"%s\":\n", fmt.name.c_str());
  // Dividing by CM undoes the conversion made when the length was set, so a staff width of 17.4 cm
  // prints as 17.40cm.
  putfmt(stderr, "  pageheight     %.2fcm\n", fmt.pageheight / CM);
  putfmt(stderr, "  staffwidth     %.2fcm\n", fmt.staffwidth / CM);
  putfmt(stderr, "  topmargin      %.2fcm\n", fmt.topmargin / CM);
  putfmt(stderr, "  botmargin      %.2fcm\n", fmt.botmargin / CM);
  putfmt(stderr, "  leftmargin     %.2fcm\n", fmt.leftmargin / CM);
  putfmt(stderr, "  topspace       %.2fcm\n", fmt.topspace / CM);
  putfmt(stderr, "  titlespace     %.2fcm\n", fmt.titlespace / CM);
  putfmt(stderr, "  subtitlespace  %.2fcm\n", fmt.subtitlespace / CM);
  putfmt(stderr, "  composerspace  %.2fcm\n", fmt.composerspace / CM);
  putfmt(stderr, "  musicspace     %.2fcm\n", fmt.musicspace / CM);
  putfmt(stderr, "  partsspace     %.2fcm\n", fmt.partsspace / CM);
  putfmt(stderr, "  wordsspace     %.2fcm\n", fmt.wordsspace / CM);
  putfmt(stderr, "  textspace      %.2fcm\n", fmt.textspace / CM);
  putfmt(stderr, "  vocalspace     %.1fpt\n", fmt.vocalspace);
  putfmt(stderr, "  staffsep       %.1fpt\n", fmt.staffsep);
  putfmt(stderr, "  sysstaffsep    %.1fpt\n", fmt.sysstaffsep);
  putfmt(stderr, "  systemsep      %.1fpt\n", fmt.systemsep);
  putfmt(stderr, "  scale          %.2f\n", fmt.scale);
  putfmt(stderr, "  maxshrink      %.2f\n", fmt.maxshrink);
  putfmt(stderr, "  strictness1    %.2f\n", fmt.strict1);
  putfmt(stderr, "  strictness2    %.2f\n", fmt.strict2);
  putfmt(stderr, "  indent         %.1fpt\n", fmt.indent);
  print_font("achordfont", fmt.achordfont);
  print_font("annotfont", fmt.annotfont);
  print_font("barlabelfont", fmt.barlabelfont);
  print_font("barnumberfont", fmt.barnumfont);
  print_font("composerfont", fmt.composerfont);
  print_font("indexfont", fmt.indexfont);
  print_font("partsfont", fmt.partsfont);
  print_font("subtitlefont", fmt.subtitlefont);
  print_font("tempofont", fmt.tempofont);
  print_font("textfont", fmt.textfont);
  print_font("titlefont", fmt.titlefont);
  print_font("vocalfont", fmt.vocalfont);
  print_font("voicefont", fmt.voicefont);
  print_font("wordsfont", fmt.wordsfont);
  // Rounded to one decimal, so a factor of 1.12 shows as 1.1.
  putfmt(stderr, "  lineskipfac    %.1f\n", fmt.lineskipfac);
  putfmt(stderr, "  parskipfac     %.1f\n", fmt.parskipfac);
  putfmt(stderr, "  barsperstaff   %d\n", fmt.barsperstaff);
  putfmt(stderr, "  barnumbers     %d\n", fmt.barnums);
  putfmt(stderr, "  landscape      %s\n", yes_no(fmt.landscape));
  putfmt(stderr, "  slurgraces     %s\n", yes_no(fmt.slurgraces));
  putfmt(stderr, "  titleleft      %s\n", yes_no(fmt.titleleft));
  putfmt(stderr, "  titlecaps      %s\n", yes_no(fmt.titlecaps));
  putfmt(stderr, "  stretchstaff   %s\n", yes_no(fmt.stretchstaff));
  putfmt(stderr, "  stretchlast    %s\n", yes_no(fmt.stretchlast));
  putfmt(stderr, "  writehistory   %s\n", yes_no(fmt.writehistory));
  putfmt(stderr, "  continueall    %s\n", yes_no(fmt.continueall));
  putfmt(stderr, "  breakall       %s\n", yes_no(fmt.breakall));
  putfmt(stderr, "  oneperpage     %s\n", yes_no(fmt.oneperpage));
  putfmt(stderr, "  withxrefs      %s\n", yes_no(fmt.withxrefs));
  putfmt(stderr, "  playtempo      %.0f\n", fmt.playtempo);
  putfmt(stderr, "  auquality      %s\n", fmt.auquality.c_str());
}
