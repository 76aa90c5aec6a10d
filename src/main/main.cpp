// Entry point of notaset: start-up, the command cycle (once, or once per prompt in interactive
// mode) over the input files, and the end of the run.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "format/format.h"
#include "input/select.h"
#include "input/tunes.h"
#include "main/help.h"
#include "main/options.h"
#include "main/run_state.h"
#include "main/setup.h"
#include "output/buffer.h"
#include "output/files.h"
#include "output/pdf.h"
#include "playback/audio.h"
#include "support/diag.h"
#include "support/filenames.h"
#include "support/printf.h"
#include "support/strings.h"

namespace {

constexpr int MAXCMD = MAXLINE_INTERACTIVE - 1;  // characters kept of an interactive command

// The index file, when the run opened it at start-up: it is closed at the end, whatever later
// commands say. The audio file keeps this state itself (audio_file_open).
bool index_open = false;

// The program name: argv[0] after its last "/" that is followed by at least one character.
const char* program_name(const char* path) {
  const char* name = path;
  for (const char* p = path; *p; p++)
    if (*p == '/' && p[1]) name = p + 1;
  return name;
}

// The index and audio files are opened once, at start-up: what was not opened then is not
// written to, and a command at the prompt that asks for it is told so.
void keep_to_open_files(bool at_prompt) {
  if (make_index && !index_open) {
    if (at_prompt) wng("The index file can only be requested at start-up: ", "+I");
    make_index = 0;
  }
  if (make_audio && !audio_file_open()) {
    if (at_prompt) wng("The audio file can only be requested at start-up: ", "+a");
    make_audio = 0;
  }
}

// The stem the EPS files are named from: the output name cut at the first dot of its file name,
// so that a dot in a folder name ("../eps/book.eps") does not cut the folder away.
std::string eps_stem(const std::string& name) { return strext(name, "", 1); }

// Cuts a command longer than MAXCMD characters at a blank, so that no word is cut into another
// (a cut "+o out.ps" would write "ou.ps"); the first word left out is reported.
void cut_command(std::string& cmd) {
  if (cmd.size() <= static_cast<size_t>(MAXCMD)) return;
  size_t end = MAXCMD;
  if (cmd[end] != ' ' && cmd[end] != '\t') {
    size_t blank = cmd.find_last_of(" \t", end);
    end = blank == std::string::npos ? 0 : blank;
  }
  size_t from = cmd.find_first_not_of(" \t", end);
  if (from != std::string::npos) {
    std::string word = cmd.substr(from, cmd.find_first_of(" \t", from) - from);
    wng("Command too long, ignored from: ", word.substr(0, MAXNAME).c_str());
  }
  cmd.resize(end);
}

// Reads one interactive command after the prompt; false at the end of standard input. An
// overlong line is cut (cut_command) and its trailing white space removed; the rest of it is
// dropped, not taken as the next command.
bool read_command(std::string& line) {
  putfmt(stderr, "\nSelect tunes: ");
  std::fflush(stderr);
  if (!std::getline(std::cin, line)) return false;
  cut_command(line);
  size_t end = line.find_last_not_of(" \t\n\v\f\r");
  line.erase(end == std::string::npos ? 0 : end + 1);
  if (vb > 5) trace("LINE: %s\n", line.c_str());
  return true;
}

// The command cycle's preparation at a prompt: reads commands until one is parsed and its format
// set up. Returns false when the run is to end.
bool next_command(std::string& prev, const std::string& file_list) {
  for (;;) {
    std::string line;
    if (!read_command(line) || isblankstr(line)) return false;
    size_t first = line.find_first_not_of(' ');
    char c = line[first];
    std::string cmd;
    if (c == '?') {
      putfmt(stderr, "%s\n", prev.c_str());
      continue;
    } else if (c == '*' || c == '!') {
      cmd = (c == '*' ? prev : file_list) + line.substr(line.find(c) + 1);
      cut_command(cmd);
      putfmt(stderr, "%s\n", cmd.c_str());
    } else {
      cmd = line;
    }
    prev = cmd;

    std::vector<char> words(cmd.begin(), cmd.end());
    words.push_back('\0');
    std::vector<char*> av;
    int ac = make_arglist(words.data(), av);
    if (ac > 1 && (std::strcmp(av[1], "q") == 0 || std::strcmp(av[1], "quit") == 0)) return false;

    init_ops(0);
    if (parse_args(ac, av.data())) continue;
    keep_to_open_files(true);
    ops_into_fmt(cfmt);
    if (make_ps && !set_page_format()) continue;
    if (epsf) outf = eps_stem(outf);
    if (help_me == 1) {
      write_help();
      continue;
    }
    if (help_me == 2) {
      print_format(cfmt);
      continue;
    }
    // Standard output may be the document itself: the version goes where the usage text goes.
    if (help_me == 3) {
      write_version(stderr);
      continue;
    }
    return true;
  }
}

// The name of the multi-page output for an input file.
std::string output_name(const std::string& in_name) {
  // A name made from the input file is what "+o =" asks for, whether or not a name was given.
  if (choose_outname) return strext(in_name, "ps", 1);
  if (!outf.empty() && !is_pdf_name(outf)) outf = strext(outf, "ps", 1);
  return outf;
}

// Opens input file j for reading: as named, or with ".abc" added when the name has no extension
// (a dot in a folder name, as in "dir.v2/tunes", is not one).
FILE* open_input(int j) {
  FILE* fp = std::fopen(in_file[j].c_str(), "r");
  if (!fp && getext(base_name(in_file[j])).empty()) {
    in_file[j] = strext(in_file[j], "abc", 1);
    fp = std::fopen(in_file[j].c_str(), "r");
  }
  return fp;
}

bool input_missing = false;  // an input file of the run could not be opened

// Typesets (or, in listing mode, lists) the selected tunes of input file j.
void process_file(int j) {
  std::string ext = getext(in_file[j]);
  if (ext == "ps" || ext == "eps") return;
  FILE* fp = open_input(j);
  if (!fp) {
    putfmt(stderr, "++++ Cannot open input file: %s\n", in_file[j].c_str());
    input_missing = true;
    return;
  }
  std::string xref_str;
  std::vector<std::string> pat;
  int field = s_field[psel[j]];
  int npat = rehash_selectors(sel_str[psel[j]], xref_str, pat);
  dfmt = sfmt;
  infostr = in_file[j];

  if (do_mode == 1) {
    if (verbose > 1) putfmt(stderr, "%s:\n", in_file[j].c_str());
    do_index(fp, xref_str, npat, pat, select_all, field);
  } else {
    if (!epsf) {
      outf = output_name(in_file[j]);
      open_output_file(outf, in_file[j]);
    }
    if (verbose > 1) {
      putfmt(stderr, "%s: ", in_file[j].c_str());
      if (vb > 2 || interactive) putfmt(stderr, "\n");
    }
    doFile(fp, fout, xref_str, npat, pat, select_all, field);
    if (verbose > 1) putfmt(stderr, "\n");
  }
  std::fclose(fp);
}

void run_command() {
  if (ninf == 0) putfmt(stderr, "++++ No input files\n");
  for (int j = 0; j < ninf; j++) process_file(j);
}

// Ends the run with the given status once the output files are complete.
[[noreturn]] void end_run(int status) {
  close_output_file();
  if (index_open) close_index_file();
  close_audio_file();  // when it is open: its last samples and its report
  if (do_mode == 1 && !interactive)
    putfmt(stderr, "Selected %d title%s of %d\n", tnum1, tnum1 == 1 ? "" : "s", tnum2);
  std::exit(status);
}

}  // namespace

int main(int argc, char** argv) {
  mypath = argv[0] ? argv[0] : "notaset";
  myname = program_name(mypath);
  maxSyms = 2000;
  maxVc = 8;

  init_ops(1);
  int rc = parse_args(argc, argv);
  if (rc) {
    if (vb > 1) putfmt(stderr, "%s: Exit with status %d.\n", mypath, rc);
    std::exit(1);
  }
  if (help_me == 3) {
    write_version(stdout);
    std::exit(0);
  }
  if ((interactive || do_mode == 2) && vb > 1)
    putfmt(stderr, "This is notaset, version %s.%s (%s)\n", "qz.1.0a", "exp", "Nov 26 2000");

  alloc_structs();
  nfontnames = 0;
  if (!set_page_format()) std::exit(3);
  if (help_me == 2) {
    print_format(cfmt);
    std::exit(0);
  }
  if (argc <= 1) help_me = 1;
  if (help_me == 1) {
    write_help(help_stdout ? stdout : stderr);
    std::exit(0);
  }
  if (ninf == 0 && !interactive) rx("No input file specified", "");
  if (ninf > 0) search_field0 = s_field[psel[ninf - 1]];
  if (epsf) outf = eps_stem(outf);

  pagenum = tnum1 = tnum2 = tunenum = 0;
  file_open = file_initialized = 0;
  nepsf = 0;
  bposy = 0;
  posx = cfmt.leftmargin;
  posy = cfmt.pageheight - cfmt.topmargin;
  page_init = "";

  std::string file_list;
  for (int j = 0; j < ninf; j++) file_list += in_file[j] + " ";

  if (do_mode == 2 && make_index) {
    open_index_file("Ind.ps");
    index_open = true;
  }
  if (do_mode == 2 && make_audio) {
    open_audio_file("Abc.au");
  }
  keep_to_open_files(false);

  // A run over files the command line names fails when one of them cannot be read; the others
  // are done all the same. At the prompt the message is the answer.
  if (!interactive) {
    run_command();
    end_run(input_missing ? 1 : 0);
  }
  // A command that switches interactive mode off ("-i") is the last one.
  std::string prev = file_list;
  while (interactive && next_command(prev, file_list)) run_command();
  end_run(0);
}
