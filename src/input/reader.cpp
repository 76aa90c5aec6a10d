#include "input/reader.h"

#include "input/fields.h"
#include "main/run_state.h"
#include "parse/lyrics.h"
#include "parse/scanner.h"
#include "parse/symbols.h"
#include "parse/voices.h"
#include "support/diag.h"
#include "support/printf.h"
#include "support/strings.h"

std::array<std::string, NTEXT> text;
std::array<int, NTEXT> text_type{};
int ntext = 0;
int linenum = 0;

namespace {

// History text: the lines after an H: field up to a blank line or the next field line. Returns
// the type of the line that ends it, or 0 for a field-like line that is music or lyrics ("w:").
int read_history(FILE* fp, std::string& line) {
  for (;;) {
    if (!get_line(fp, line)) return E_O_F;
    if (isblankstr(line)) return BLANK;
    if (is_info_field(line) && !is_comment(line)) {  // "%:" is history text like any "%" line
      decomment_line(line);
      const int type = info_field(line);
      if (type != HISTORY) return type;  // a further H: line goes on collecting
      continue;
    }
    add_text(line, TEXT_H);
  }
}

// A line that is not a header field: music, or lyrics under it.
int music_line(int do_music, const std::string& line) {
  if (!do_music) return COMMENT;
  if (parse_vocals(line)) return VOCALS;
  if (nvoice == 0) ivc = switch_voice("1");
  return parse_music_line(line);
}

}  // namespace

void print_linetype(int type) {
  static const char* const names[] = {"COMMENT", "MUSIC", "TO_BE_CONTINUED", "E_O_F", "INFO",
                                      "TITLE", "METER", "PARTS", "KEY", "XREF", "DLEN",
                                      "HISTORY", "BLANK"};
  const char* name = "UNKNOWN LINE TYPE";
  if (type >= COMMENT && type <= BLANK) name = names[type - COMMENT];
  if (type == TEMPO) name = "TEMPO";
  if (type == VOICE) name = "VOICE";
  putfmt(stderr, "%s\n", name);
}

int get_line(FILE* fp, std::string& line) {
  line.clear();
  if (std::feof(fp) || std::ferror(fp)) return 0;  // a stream that cannot be read has ended too
  getline(line, LINEBUF, fp);
  linenum++;
  if (line.size() > static_cast<size_t>(MAXLINE)) {
    if (verbose <= 2) putfmt(stderr, "\n");
    putfmt(stderr, "+++ Line %d too long, truncate from %d to %d chars\n", linenum,
           static_cast<int>(line.size()), MAXLINE);
    line.resize(MAXLINE - 1);
  }
  return is_end_line(line) ? 0 : 1;  // getline has already removed the newline
}

int read_line(FILE* fp, int do_music, std::string& line) {
  if (!get_line(fp, line)) return E_O_F;
  if (isblankstr(line)) return BLANK;
  if (is_pseudocomment(line)) return PSCOMMENT;
  if (is_comment(line)) return COMMENT;
  decomment_line(line);
  int type = info_field(line);
  if (type == HISTORY) type = read_history(fp, line);
  return type != 0 ? type : music_line(do_music, line);
}

void decomment_line(std::string& line) {
  const size_t p = line.find('%');
  if (p != std::string::npos) line.resize(p);
}

bool is_info_field(std::string_view s) { return s.size() >= 2 && s[1] == ':' && s[0] != '|'; }

bool is_end_line(std::string_view s) { return s.size() >= 3 && s.substr(0, 3) == "END"; }

bool is_pseudocomment(std::string_view s) { return s.size() >= 2 && s.substr(0, 2) == "%%"; }

bool is_comment(std::string_view s) { return !s.empty() && (s[0] == '%' || s[0] == '\\'); }

void add_text(std::string_view s, int type) {
  if (!make_ps) return;
  if (ntext >= NTEXT) {
    wng(strfmt("No more room for text line <%.*s>", static_cast<int>(s.size()), s.data()).c_str(), "");
    return;
  }
  text[ntext] = std::string(s.substr(0, TEXTLEN));
  text_type[ntext] = type;
  ntext++;
}
