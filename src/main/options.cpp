#include "main/options.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "format/format.h"
#include "input/select.h"
#include "main/run_state.h"
#include "main/setup.h"
#include "parse/symbols.h"
#include "support/diag.h"
#include "support/filenames.h"
#include "support/printf.h"
#include "support/strings.h"

int one_per_page = -1;
int landscape = -1;
float scalefac = -1;
float lmargin = -1;
float swidth = -1;
float staffsep = -1;
float dstaffsep = 0;
int write_history = -1;
int break_continues = -1;
int continue_lines = -1;
int include_xrefs = -1;
float strict1 = -1;
float strict2 = -1;
int barnums = -1;
int bars_per_line = 0;
float playtempo = 0;
std::string au_qstr;
std::string transpose;
std::string vcselstr;
std::string styf;
std::string styd;
int gmode = 1;
int pretty = 0;
int pagenumbers = 0;

std::string V_name;
std::string V_file;

namespace {

constexpr int MAXENVNAME = 127;   // characters kept of the file named in V_notaset

// Parse state shared by the steps of parse_args.
struct ParseState {
  int nsel = 0;            // selector set now being filled
  bool selecting = false;  // arguments are selectors, not file names
  int last_f = -2;         // position of the last f option
};

// True when s starts with a decimal integer (after blanks, with an optional sign).
bool starts_with_int(const char* s) {
  const char* end = nullptr;
  clamped_int(s, &end);
  return end != s;
}

float clamped_float(double v) {
  if (!(v == v)) return 0;  // not a number
  if (v > MAXFMTVAL) return MAXFMTVAL;
  if (v < -MAXFMTVAL) return -MAXFMTVAL;
  return static_cast<float>(v);
}

// Number at the start of s as the C library reads it, held within +-MAXFMTVAL.
float number_value(const char* s) { return clamped_float(std::strtod(s, nullptr)); }

// Length with unit at the start of s, in points, held within +-MAXFMTVAL.
float length_value(const char* s) { return clamped_float(scan_u(s)); }

// The text cut to at most n characters.
std::string cut(const char* s, size_t n) { return std::string(s).substr(0, n); }

// Reads the verbosity variable: "n", or "n file" to send standard error to the file. A value
// that does not start with a number gives verbosity 2.
void read_verbosity_env() {
  const char* v = std::getenv(V_name.c_str());
  if (!v) return;
  if (!starts_with_int(v)) {
    vb = 2;
    return;
  }
  const char* end = nullptr;
  vb = clamped_int(v, &end);
  end += std::strspn(end, " \t\n\v\f\r");
  std::string file(end, std::strcspn(end, " \t\n\v\f\r"));
  if (file.empty()) return;
  file = file.substr(0, MAXENVNAME);
  // Standard error is reopened only when it is to go to another file: reopening the same file at
  // every interactive command would empty it.
  if (file == V_file) return;
  // Try the file first, so that a failure leaves standard error as it was.
  FILE* probe = std::fopen(file.c_str(), "w");
  if (!probe) {
    if (vb > 0) putfmt(stderr, "%s: Can't open stderr to \"%s\"\n", "init_ops", file.c_str());
    return;
  }
  std::fclose(probe);
  if (std::freopen(file.c_str(), "w", stderr)) V_file = file;
}

void read_debug_env() {
  const char* d = std::getenv("D_melodex");
  if (d) db = starts_with_int(d) ? clamped_int(d) : 2;
}

// Opens the next selector set, with an empty text and the given field; before the first input
// file it takes over the text and field of the previous set (selectors written before the first
// file belong to it, "-R jig -f tunes" included). Returns false when all sets are in use.
bool open_selector_set(ParseState& ps, int field) {
  if (ps.nsel + 1 >= MAXSELSETS) {
    if (vb > 0) putfmt(stderr, "%s: Too many selector sets, max is %d\n", myname, MAXSELSETS);
    return false;
  }
  int prev = ps.nsel++;
  sel_str[ps.nsel] = ninf == 0 ? sel_str[prev] : "";
  s_field[ps.nsel] = ninf == 0 ? s_field[prev] : field;
  return true;
}

// A file name, format file name or selector. Returns 0, or 1 when the command line is rejected.
int take_word(ParseState& ps, int i, const char* arg) {
  std::string a = arg;
  if (a.ends_with(".fmt")) {
    styf = cut(arg, MAXNAME);
    return 0;
  }
  if (ps.selecting && a.ends_with(".abc")) {
    if (!open_selector_set(ps, S_TITLE)) return 1;
    ps.selecting = false;
  }
  if (is_xrefstr(a) && !ps.selecting && i != ps.last_f + 1) ps.selecting = true;
  if (ps.selecting) {
    // A selector set holds MAXNAME characters; a word that does not fit whole is left out, since
    // a cut number or pattern would select other tunes.
    std::string& s = sel_str[ps.nsel];
    if (s.size() + a.size() + 1 > static_cast<size_t>(MAXNAME))
      wng("Too many selectors, ignored: ", arg);
    else
      s += a + " ";
    return 0;
  }
  if (ninf >= MAXINF) {
    if (vb > 0) putfmt(stderr, "%s: Too many input files, max is %d\n", myname, MAXINF);
    return 1;
  }
  in_file[ninf] = cut(arg, MAXNAME);
  psel[ninf] = ps.nsel;
  ninf++;
  return 0;
}

// -maxs and -maxv: the sizes of the tables. Returns the position of the last argument consumed.
int table_size_option(int i, int ac, char** av) {
  const char* opt = av[i];
  bool has_value = i + 1 < ac && av[i + 1][0] != '-';
  if (tables_allocated()) {
    // The tables were sized at start-up; they cannot grow under the music already read.
    wng("Table sizes are fixed at start-up, option ignored: ", opt);
    return has_value ? i + 1 : i;
  }
  if (!has_value) rx("missing parameter for ", opt);
  int n = clamped_int(av[i + 1]);
  if (n < 1) n = 1;  // every list must hold at least one symbol and one voice
  if (std::strcmp(opt, "-maxv") == 0)
    maxVc = n > MAXV ? MAXV : n;
  else
    maxSyms = n;
  return i + 1;
}

// +B: bars per staff line. Returns the position of the last argument consumed.
int bars_option(int i, int ac, char** av) {
  const char* arg = av[i];
  if (arg[0] == '-') {
    bars_per_line = 0;
    return i;
  }
  continue_lines = 0;
  if (arg[2] >= '0' && arg[2] <= '9') {
    bars_per_line = clamped_int(arg + 2);
  } else if (i + 1 < ac && av[i + 1][0] >= '0' && av[i + 1][0] <= '9') {
    bars_per_line = clamped_int(av[++i]);
  } else if (vb > 1) {
    putfmt(stderr, "%s: \"%s\" needs a numeric value.\n", mypath, arg);
  }
  return i;
}

// +F: the format file. Returns the position of the last argument consumed.
int format_file_option(int i, int ac, char** av) {
  const char* arg = av[i];
  if (arg[0] == '-') {
    styf = "";
  } else if (arg[2]) {
    styf = cut(arg + 2, MAXNAME);
  } else if (i + 1 < ac) {
    styf = cut(av[++i], MAXNAME);
  } else if (vb > 0) {
    putfmt(stderr, "+F option has no file name.\n");
  }
  return i;
}

// Reads one strictness value; false unless the whole text is a number from -0.001 to 1.001.
bool strictness(const std::string& s, float& out) {
  char* end = nullptr;
  double d = std::strtod(s.c_str(), &end);
  if (end == s.c_str() || *end || !(d >= -0.001 && d <= 1.001)) return false;
  out = static_cast<float>(d);
  return true;
}

// The X option: "a" sets both strictnesses, "a,b" each, ",b" the second only. Returns false when
// a value given is not a number from -0.001 to 1.001.
bool strictness_values(const char* val) {
  std::string v = val;
  size_t comma = v.find(',');
  float a = 0, b = 0;
  if (comma == std::string::npos) {
    if (!strictness(v, a)) return false;
    strict1 = strict2 = a;
    return true;
  }
  std::string first = v.substr(0, comma), second = v.substr(comma + 1);
  if (first.empty() && second.empty()) return false;
  if (!first.empty() && !strictness(first, a)) return false;
  if (!second.empty() && !strictness(second, b)) return false;
  if (!first.empty()) strict1 = a;
  if (!second.empty()) strict2 = b;
  return true;
}

// Applies the value of a value option. Returns 0, or 1 when the value is rejected.
int apply_value(char c, const char* val) {
  switch (c) {
    case 'v': vb = clamped_int(val); break;
    case 's': scalefac = number_value(val); break;
    case 'd':
      if (val[0] == '+' || val[0] == '-')
        dstaffsep = length_value(val);
      else
        staffsep = length_value(val);
      break;
    case 'w': swidth = length_value(val); break;
    case 'm': lmargin = length_value(val); break;
    case 'g':
      if (abbrev(val, "shrink", 2))
        gmode = 2;
      else if (abbrev(val, "stretch", 2))
        gmode = 4;
      else if (abbrev(val, "space", 2))
        gmode = 3;
      else if (abbrev(val, "fill", 2))
        gmode = 1;
      else {
        wng("Bad parameter for flag -g: ", val);
        return 1;
      }
      break;
    case 't': transpose = cut(val, MAXOPTSTR); break;
    case 'k': barnums = clamped_int(val); break;
    case 'q': au_qstr = cut(val, MAXOPTSTR); break;
    case 'Q':
      playtempo = number_value(val);
      if (playtempo < MINPLAYTEMPO) playtempo = MINPLAYTEMPO;
      break;
    case 'D': styd = cut(val, MAXNAME); break;
    case 'V': vcselstr = cut(val, MAXNAME); break;
    case 'X':
      if (!strictness_values(val)) {
        putfmt(stderr, "+++ Invalid parameter <%s> for flag -%c\n", val, c);
        return 1;
      }
      break;
    default: break;  // Y and O are accepted without effect
  }
  return 0;
}

// A value option at av[i]. Returns the position of the last argument consumed, or -1 when the
// command line is rejected.
int value_option(int i, int ac, char** av) {
  const char* arg = av[i];
  char c = arg[1];
  const char* val = arg + 2;
  if (*val) {
    if (c == 'g' || c == 'O') {
      putfmt(stderr, "+++ Incorrect usage of flag -%c\n", c);
      return -1;
    }
  } else {
    if (i + 1 >= ac || av[i + 1][0] == '-') {
      putfmt(stderr, "+++ Missing parameter after flag -%c\n", c);
      return -1;
    }
    val = av[++i];
  }
  if (std::strchr("vskY", c) && std::strspn(val, "0123456789.") != std::strlen(val)) {
    if (vb > 0) putfmt(stderr, "Invalid parameter <%s> for flag -%c\n", val, c);
    return -1;
  }
  return apply_value(c, val) ? -1 : i;
}

// A switch option at av[i] (the sign decides). Returns the position of the last argument
// consumed, or -1 when the command line is rejected.
int switch_option(ParseState& ps, int i, int ac, char** av) {
  const char* arg = av[i];
  bool plus = arg[0] == '+';
  int on = plus ? 1 : 0;
  switch (arg[1]) {
    case '1': one_per_page = on; break;
    case 'a':
      make_audio = on;
      if (plus) do_mode = 2;
      break;
    case 'b':
      break_continues = on;
      if (plus) continue_lines = 0;
      break;
    case 'B': return bars_option(i, ac, av);
    case 'c':
      continue_lines = on;
      if (plus) break_continues = 0;
      break;
    case 'C': s_field[ps.nsel] = S_COMPOSER; ps.selecting = true; break;
    case 'R': s_field[ps.nsel] = S_RHYTHM; ps.selecting = true; break;
    case 'S': s_field[ps.nsel] = S_SOURCE; ps.selecting = true; break;
    case 'T': s_field[ps.nsel] = S_TITLE; ps.selecting = true; break;
    case 'e': ps.selecting = plus; break;
    case 'E':
      epsf = on;
      return Opt_o(i, ac, av);
    case 'f':
      if (!open_selector_set(ps, search_field0)) return -1;
      ps.selecting = false;
      ps.last_f = i;
      break;
    case 'F': return format_file_option(i, ac, av);
    // Either sign shows the help, as the usage text promises ("-h", "-H"): switching it off has
    // no use.
    case 'h': help_me = 1; help_stdout = 0; break;
    case 'H': help_me = 2; help_stdout = 0; break;
    case 'i': interactive = on; break;
    case 'I': make_index = on; break;
    case 'l': landscape = on; break;
    case 'L': do_mode = 1; break;  // listing: the tunes are shown, not typeset
    case 'n': write_history = on; break;
    case 'N': pagenumbers = on; break;
    case 'o': return Opt_o(i, ac, av);
    case 'p': pretty = plus ? 1 : 0; break;
    case 'P': pretty = plus ? 2 : 0; break;
    case 'x': include_xrefs = on; break;
    default:
      if (std::strchr("vsdwmgtkqQDVXYO", arg[1])) return value_option(i, ac, av);
      if (vb > 0) putfmt(stderr, "Unknown flag: %c%c\n", arg[0], arg[1]);
      return -1;
  }
  return i;
}

}  // namespace

void init_ops(int job) {
  V_name = strfmt("V_%s", myname);
  read_debug_env();
  read_verbosity_env();

  one_per_page = -1;
  landscape = -1;
  scalefac = -1;
  lmargin = -1;
  swidth = -1;
  staffsep = -1;
  dstaffsep = 0;
  write_history = -1;
  break_continues = -1;
  continue_lines = -1;
  include_xrefs = -1;
  strict1 = -1;
  strict2 = -1;
  barnums = -1;
  playtempo = 0;
  au_qstr = "";
  transpose = "";
  vcselstr = "";
  styf = "";
  make_index = 0;
  make_audio = 0;
  select_all = 0;
  pagenumbers = 0;

  if (job) {
    styd = "";
    outf = "";
    interactive = 0;
    pretty = 0;
    epsf = 0;
    choose_outname = 0;
    gmode = 1;
    search_field0 = 1;
  }
}

int parse_args(int ac, char** av) {
  ParseState ps;
  help_me = 0;
  help_stdout = 0;
  ninf = 0;
  sel_str[0] = "";
  s_field[0] = search_field0;

  for (int i = 1; i < ac; i++) {
    const char* arg = av[i];
    if (arg[0] != '+' && arg[0] != '-') {
      if (take_word(ps, i, arg)) return 1;
      continue;
    }
    if (arg[1] == '\0') continue;  // a lone sign is ignored
    // The two long forms that every command-line tool answers; any other "--" argument is an
    // unknown flag.
    if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "--version") == 0) {
      help_me = arg[2] == 'h' ? 1 : 3;
      help_stdout = 1;
      continue;
    }
    if (std::strcmp(arg, "-maxs") == 0 || std::strcmp(arg, "-maxv") == 0) {
      i = table_size_option(i, ac, av);
      continue;
    }
    i = switch_option(ps, i, ac, av);
    if (i < 0) return 1;
  }
  return 0;
}

int Opt_o(int a, int ac, char** av) {
  const char* arg = av[a];
  if (arg[0] == '-') {
    do_mode = 0;
    make_ps = 0;
    return a;
  }
  do_mode = 2;
  make_ps = 1;
  if (arg[2]) {
    outf = strext(cut(arg + 2, MAXNAME), "ps", 1);
    return a;
  }
  if (a + 1 >= ac) return a;
  const char* name = av[a + 1];
  if (name[0] == '-' || name[0] == '+' || name[0] == '\0') return a;
  a++;
  if (std::strcmp(name, "=") == 0) {
    choose_outname = 1;
    return a;
  }
  std::string ext = getext(name);
  if (ext != "ps" && ext != "eps" && ext != "pdf" && !ext.empty()) {
    putfmt(stderr, "Wrong extension for output file: %s\n", name);
    return -1;
  }
  if (ext == "eps" || epsf) {
    outf = strext(cut(name, MAXNAME), "eps", 1);
    epsf = 1;
  } else if (ext == "pdf") {
    outf = strext(cut(name, MAXNAME), "pdf", 1);  // the document goes through Ghostscript
  } else {
    outf = strext(cut(name, MAXNAME), "ps", 1);
  }
  choose_outname = 0;
  return a;
}

int make_arglist(char* line, std::vector<char*>& av) {
  av.assign(1, const_cast<char*>(myname));
  char* p = line;
  while (*p) {
    while (*p == ' ' || *p == '\t') *p++ = '\0';
    if (!*p) break;
    if (static_cast<int>(av.size()) > MAXARGS) {
      wng("Too many words in the command, ignored from: ",
          std::string(p, std::strcspn(p, " \t")).c_str());
      break;
    }
    av.push_back(p);
    while (*p && *p != ' ' && *p != '\t') p++;
  }
  return static_cast<int>(av.size());
}

void ops_into_fmt(FORMAT& fmt, int fresh_seps) {
  if (landscape >= 0) fmt.landscape = landscape;
  if (one_per_page >= 0) fmt.oneperpage = one_per_page;
  if (include_xrefs >= 0) fmt.withxrefs = include_xrefs;
  if (write_history >= 0) fmt.writehistory = write_history;
  if (continue_lines >= 0) fmt.continueall = continue_lines;
  if (break_continues >= 0) fmt.breakall = break_continues;
  if (barnums >= 0) fmt.barnums = barnums;
  if (scalefac >= 0) fmt.scale = held_scale(scalefac);
  if (lmargin >= 0) fmt.leftmargin = lmargin;
  if (swidth >= 0) fmt.staffwidth = swidth;
  if (staffsep >= 0) {
    fmt.staffsep = staffsep;
    fresh_seps |= SEP_STAFF;
  }
  if (strict1 >= 0) fmt.strict1 = strict1;
  if (strict2 >= 0) fmt.strict2 = strict2;
  if (bars_per_line > 0) fmt.barsperstaff = bars_per_line;
  if (playtempo > 0) fmt.playtempo = playtempo;
  if (!au_qstr.empty()) fmt.auquality = au_qstr;
  if (fresh_seps & SEP_STAFF) fmt.staffsep += dstaffsep;
  if (fresh_seps & SEP_SYSSTAFF) fmt.sysstaffsep += dstaffsep;
}
