/*
 * Writes the PostScript frame around drawn music: document header and setup, page starts and ends,
 * the trailer, the wrapper of a single-tune EPS file, and a separate index document. Opening the
 * main output writes nothing; the header follows when init_page starts the first page, and
 * write_pagebreak then chains pages until close_output_file ends the last one. The flags
 * file_open, file_initialized and in_page decide which of these steps are still due, so the calls
 * can be repeated. The index runs alongside with its own page count and position, which
 * write_index_entry moves down line by line.
 */
#include "output/files.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <set>
#include <utility>

#include "draw/library.h"
#include "format/format.h"
#include "input/fields.h"
#include "main/options.h"
#include "main/run_state.h"
#include "output/buffer.h"
#include "output/fonts.h"
#include "output/pdf.h"
#include "support/diag.h"
#include "support/printf.h"

FILE* fout = nullptr;
std::string outfnam;
FILE* findex = nullptr;
int index_initialized = 0;
int index_pagenum = 0;
float index_posx = 0;
float index_posy = 0;

namespace {

constexpr const char* VERSION = "qz.1.0a";
constexpr const char* REVISION = "exp";
constexpr size_t EPSF_NAME_MAX = 80 - 1 - 4;  ///< title part of an EPS name: 80 bytes with ".eps"

std::string index_name;  ///< name of the open index file, for its messages

constexpr std::time_t LAST_DATE = 253402300799;  ///< 31 Dec 9999 23:59:59 UTC: a four-digit year

/// The time that SOURCE_DATE_EPOCH fixes, as its number of seconds since 1970; nothing when it is
/// unset, or not such a number (with a warning, given once).
std::optional<std::time_t> source_date_epoch() {
  const char* v = std::getenv("SOURCE_DATE_EPOCH");
  if (v == nullptr) return std::nullopt;
  const std::string s = v;
  std::time_t seconds = 0;
  for (const char c : s) {
    // The limit is tested before each multiplication, so a very long digit string stops the loop
    // soon after passing LAST_DATE instead of overflowing seconds.
    if (c < '0' || c > '9' || seconds > LAST_DATE) break;
    seconds = seconds * 10 + (c - '0');
  }
  if (s.empty() || s.find_first_not_of("0123456789") != std::string::npos || seconds > LAST_DATE) {
    wng("SOURCE_DATE_EPOCH is not a number of seconds up to the year 9999, ignored: ",
        s.substr(0, 40).c_str());
    return std::nullopt;
  }
  return seconds;
}

/// The creation date as "Jun 30 21:49" and "1993": from SOURCE_DATE_EPOCH in UTC, so that the
/// same input gives the same files at every run, or else from the local clock.
std::pair<std::string, std::string> creation_date() {
  // Only the environment setting is kept between calls; without it the clock is read afresh for
  // each header.
  static const std::optional<std::time_t> fixed = source_date_epoch();
  const std::time_t now = fixed ? *fixed : std::time(nullptr);
  const std::tm* t = fixed ? std::gmtime(&now) : std::localtime(&now);
  char day[32], year[32];
  if (t == nullptr || std::strftime(day, sizeof day, "%b %e %H:%M", t) == 0 ||
      std::strftime(year, sizeof year, "%Y", t) == 0)
    return {"??? ?? ??:??", "????"};
  return {day, year};
}

/// The creator, creation-date, language-level and end-of-comments lines of every header.
void write_common_comments(FILE* fp) {
  putfmt(fp, "%%%%Creator: notaset %s.%s\n", VERSION, REVISION);
  const auto [day, year] = creation_date();
  putfmt(fp, "%%%%CreationDate: %s %s\n", day.c_str(), year.c_str());
  putfmt(fp, "%%%%LanguageLevel: 2\n");
  putfmt(fp, "%%%%EndComments\n\n");
}

/// "" when n is 1, else "s".
const char* plural(int n) { return n == 1 ? "" : "s"; }

}  // namespace

void finish_file(FILE* fp, const std::string& name) {
  // The error flag has to be read first, because fclose ends the life of the stream. Closing can
  // itself fail when the last buffered bytes are written, so both results count.
  const bool failed = std::ferror(fp) != 0;
  const bool closed = fp == stdout ? std::fflush(fp) == 0 : std::fclose(fp) == 0;
  if (failed || !closed) rx("Cannot write output file ", name.empty() ? "stdout" : name.c_str());
}

std::string dsc_text(const std::string& text) {
  std::string s = ascii_text(text);
  // A line break in a title would end the comment, and the rest of the title would then be run as
  // PostScript.
  for (char& c : s) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (u < 32 || u == 127) c = ' ';
  }
  return s;
}

void open_output_file(const std::string& name, const std::string&) {
  // The name alone is not enough: outfnam is also empty before anything is opened, which is the
  // name for standard output.
  if (file_open && name == outfnam) return;
  close_output_file();
  if (interactive) putfmt(stderr, "(open \"%s\")\n", name.c_str());
  outfnam = name;
  if (outfnam.empty()) {
    fout = stdout;
  } else if (is_pdf_name(outfnam)) {
    fout = open_pdf_output(outfnam);
  } else {
    fout = std::fopen(outfnam.c_str(), "w");
    if (fout == nullptr) rx("Cannot open output file ", outfnam.c_str());
  }
  // The counts belong to one output file; close_output_file relies on tunenum to warn about a file
  // without tunes.
  pagenum = tnum1 = tnum2 = tunenum = 0;
  file_open = 1;
  file_initialized = 0;
}

void close_output_file() {
  if (!file_open) return;
  if (interactive) putfmt(stderr, "(close %s)\n", outfnam.c_str());
  close_page(fout);
  close_ps(fout);
  finish_file(fout, outfnam);
  fout = nullptr;
  // The PostScript must be completely written and closed before it is converted, hence after
  // finish_file.
  if (is_pdf_name(outfnam)) make_pdf(outfnam);
  if (tunenum == 0) putfmt(stderr, "+++ Warning: no tunes written to output file\n");
  if (vb > 0 && (vb > 1 || pagenum > 1)) {
    if (outfnam.empty())
      putfmt(stderr, "Output written to stdout (%d page%s, %d title%s)\n", pagenum,
             plural(pagenum), tunenum, plural(tunenum));
    else
      putfmt(stderr, "Output written to %s (%d page%s, %d title%s)\n", outfnam.c_str(), pagenum,
             plural(pagenum), tunenum, plural(tunenum));
  }
  file_open = 0;
  file_initialized = 0;
}

void init_ps(FILE* fp, const std::string& title, int is_epsf, float x1, float y1, float x2,
             float y2) {
  if (is_epsf) {
    putfmt(fp, "%%!PS-Adobe-3.0 EPSF-3.0\n");
    putfmt(fp, "%%%%BoundingBox: %.0f %.0f %.0f %.0f\n", x1, y1, x2, y2);
  } else {
    putfmt(fp, "%%!PS-Adobe-3.0\n");
  }
  putfmt(fp, "%%%%Title: %s\n", dsc_text(title).c_str());
  write_common_comments(fp);
  // The saved state, the mark and the dictionary are undone in reverse by close_epsf; a change to
  // one needs the matching change in the other.
  if (is_epsf) std::fputs("gsave /origstate save def mark\n100 dict begin\n\n", fp);
  putfmt(fp, "%%%%BeginSetup\n");
  define_text_encoding(fp);
  // The list position becomes the font's number, and set_font selects by that same position, so
  // entries must keep their places once the header is out.
  for (int i = 0; i < nfontnames; i++) define_font(fp, fontnames[i], i);
  define_symbols(fp);
  std::fputs("\n0 setlinecap 0 setlinejoin 0.8 setlinewidth\n", fp);
  std::fputs("\n/T {translate} bind def\n/M {moveto} bind def\n", fp);
  putfmt(fp, "%%%%EndSetup\n");
  file_initialized = 1;
}

void close_ps(FILE* fp) { putfmt(fp, "%%%%EOF\n\n"); }

void init_page(FILE* fp) {
  if (in_page) return;
  if (!file_initialized) init_ps(fp, infostr, 0, 0, 0, 0, 0);
  in_page = 1;
  pagenum++;
  if (verbose == 2) trace("[%d] ", pagenum);
  else if (verbose > 2 || verbose < 0) trace("[%d]\n", pagenum);

  putfmt(fp, "\n%% --- page %d\n%%%%Page: %d %d\n%%%%BeginPageSetup\n", pagenum, pagenum,
         pagenum);
  if (cfmt.landscape) putfmt(fp, "%%%%PageOrientation: Landscape\n");
  std::fputs("gsave ", fp);
  // After the quarter turn, the shift by the page height brings the page back onto the sheet: with
  // a height of 612, a point at y = 612 lands on the sheet's left edge and one at y = 0 lies 612
  // points to the right.
  if (cfmt.landscape) putfmt(fp, "90 rotate 0 %.1f translate ", -cfmt.pageheight);
  // Drawing on the page is relative to the top left of the text area, while posy keeps counting
  // from the page origin.
  putfmt(fp, "%.2f %.2f translate\n", cfmt.leftmargin, cfmt.pageheight - cfmt.topmargin);
  putfmt(fp, "%%%%EndPageSetup\n");
  if (pagenumbers) {
    std::fputs("/Times-Roman 12 selectfont ", fp);
    // The number stands 30 points below the top edge: with a top margin of 72 the origin is 72
    // below the edge and the number 42 above the origin.
    putfmt(fp, "%.1f %.1f moveto (%d) /bx false def lshow\n", cfmt.staffwidth,
           cfmt.topmargin - 30, pagenum);
  }
}

void close_page(FILE* fp) {
  if (!in_page) return;
  in_page = 0;
  // The grestore matches the gsave of init_page and drops the page's translation and rotation.
  putfmt(fp, "\n%%%%PageTrailer\ngrestore\nshowpage\n");
}

void write_pagebreak(FILE* fp) {
  close_page(fp);
  init_page(fp);
  if (!page_init.empty()) putfmt(fp, "%s\n", page_init.c_str());
  // init_page leaves posy alone, so it is reset here; otherwise write_buffer would go on measuring
  // from the bottom of the old page.
  posy = cfmt.pageheight - cfmt.topmargin;
}

void open_first_page(FILE* fp) {
  if (epsf || fp == nullptr) return;
  init_page(fp);
}

void init_epsf(FILE* fp) {
  // This is the same shift that init_page makes, so buffered music draws alike in both kinds of
  // file.
  putfmt(fp, "%.2f %.2f translate\n", cfmt.leftmargin, cfmt.pageheight - cfmt.topmargin);
}

void close_epsf(FILE* fp) {
  // The operand stack is cleared down to the mark before restore, which fails if objects newer
  // than the save are still on it.
  std::fputs("\nshowpage\nend\ncleartomark origstate restore grestore\n\n", fp);
}

std::string epsf_title(const std::string& title) {
  static std::set<std::string> given;  // names handed out in this run
  std::string name;
  for (const char c : ascii_text(title)) {
    // A slash is among the characters replaced, so a title cannot lead into another folder.
    const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      c == '-' || c == '_' || c == '.';
    name += keep ? c : '_';
  }
  // A leading dot would hide the file on Unix, and a leading hyphen would read as an option to
  // many commands.
  if (!name.empty() && (name[0] == '.' || name[0] == '-')) name[0] = '_';
  if (name.empty()) name = "Untitled";
  name.resize(std::min(name.size(), EPSF_NAME_MAX));
  std::string unique = name;
  // A second "Reel" becomes "Reel_2" and a third "Reel_3". A name already 75 characters long is
  // cut to 73 to make room for "_2".
  for (int k = 2; given.count(unique); k++) {
    const std::string suffix = strfmt("_%d", k);
    unique = name.substr(0, EPSF_NAME_MAX - suffix.size()) + suffix;
  }
  given.insert(unique);
  return unique;
}

void open_index_file(const std::string& name) {
  findex = std::fopen(name.c_str(), "w");
  if (findex == nullptr) rx("Cannot open index file: ", name.c_str());
  index_name = name;
  index_initialized = 0;
}

void close_index_file() {
  if (findex == nullptr) return;
  // An index without entries still becomes a complete document with its "Contents" page.
  if (!index_initialized) init_index_file();
  close_index_page(findex);
  finish_file(findex, index_name);
  findex = nullptr;
}

void init_index_file() {
  putfmt(findex, "%%!PS-Adobe-3.0\n");
  putfmt(findex, "%%%%Title: notaset index\n");
  write_common_comments(findex);
  putfmt(findex, "%%%%BeginSetup\n");
  define_text_encoding(findex);
  // The index uses a single font under the fixed number 1, which is why its pages select F1.
  define_font(findex, cfmt.indexfont.name, 1);
  std::fputs("\n/T {translate} bind def\n/M {moveto} bind def\n", findex);
  std::fputs("/S {show} bind def\n", findex);
  def_misc(findex);
  putfmt(findex, "%%%%EndSetup\n\n");
  index_pagenum = 0;
  // The count must be 0 before this call: init_index_page raises it to 1 and writes the "Contents"
  // heading only on page 1.
  init_index_page(findex);
  index_initialized = 1;
}

void init_index_page(FILE* fp) {
  index_pagenum++;
  putfmt(fp, "\n%% --- page %d\n%%%%Page: %d %d\n%%%%BeginPageSetup\n", index_pagenum,
         index_pagenum, index_pagenum);
  if (cfmt.landscape) {
    putfmt(fp, "%%%%PageOrientation: Landscape\n");
    // This rotation lies outside the gsave, so grestore does not undo it; showpage resets the
    // graphics state before the next page.
    putfmt(fp, "90 rotate 0 %.1f translate ", -cfmt.pageheight);
  }
  std::fputs("gsave\n", fp);
  putfmt(fp, "%%%%EndPageSetup\n\n");

  const float s = cfmt.indexfont.size;
  const int b = cfmt.indexfont.box;
  index_posx = cfmt.leftmargin;
  // With a height of 792, a top margin of 72 and size 12 this gives 696. On page 1 the heading
  // goes to 678 and leaves the position at 666, so the first entry stands at 651.6.
  index_posy = cfmt.pageheight - cfmt.topmargin - 2 * s;
  if (index_pagenum == 1) {
    index_posy -= 1.5f * s;
    putfmt(fp, "%.1f %d F1 \n", 1.5f * s, b);
    putfmt(fp, "%.2f %.2f M (Contents) S\n", index_posx, index_posy);
    index_posy -= s;
  }
  // The size is set again after the larger heading, and also on later pages, since the font does
  // not survive the page end.
  putfmt(fp, "%.1f %d F1 \n", s, b);
}

void close_index_page(FILE* fp) { putfmt(fp, "\n%%%%PageTrailer\ngrestore\nshowpage\n"); }

void write_index_entry() {
  if (findex == nullptr) return;
  if (!index_initialized) init_index_file();
  const float s = cfmt.indexfont.size;
  index_posy -= 1.2f * s;
  // An entry needs one font size of room above the bottom margin: at size 12 and margin 36, a line
  // at 48 stays and one at 47 moves. On the new page it takes the starting position itself,
  // without another step down.
  if (index_posy - s < cfmt.botmargin) {
    close_index_page(findex);
    init_index_page(findex);
  }

  // Every field becomes a PostScript string body, so that no input can end the string early.
  std::string title, rhythm, origin, composer;
  tex_str(info.title, title, nullptr);
  // The test follows the conversion, so a title made only of braces also gets this text.
  if (title.empty()) title = "No title";
  tex_str(info.rhyth, rhythm, nullptr);
  tex_str(info.orig, origin, nullptr);
  tex_str(info.comp[0], composer, nullptr);

  // write_buffer opens a page of the main document before it calls here, so pagenum already counts
  // that page.
  putfmt(findex, "%.2f %.2f M (%d) lshow\n", index_posx + 1.8f * s, index_posy, pagenum);
  putfmt(findex, "%.2f %.2f M (%s) S\n", index_posx + 2.8f * s, index_posy, title.c_str());
  if (!info.rhyth.empty() || !info.orig.empty()) {
    const char* sep = !info.rhyth.empty() && !info.orig.empty() ? ", " : "";
    // Without a move, this text continues where the title ended. The inner parentheses are
    // balanced and need no backslash: "Reel" and "Ireland" print as "(Reel, Ireland)", and one
    // field alone has no comma.
    putfmt(findex, "(  (%s%s%s)) S\n", rhythm.c_str(), sep, origin.c_str());
  }
  if (!info.comp[0].empty()) putfmt(findex, "(   - %s) S\n", composer.c_str());
}
