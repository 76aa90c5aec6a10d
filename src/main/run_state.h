// src/main/run_state.h
/// The run-state variables of the driver: what the command line chose and what the run has done.
/// Verbosity lives in support/diag.h, the page position in output/buffer.h, the formats in
/// format/format.h.
#pragma once

#include <string>
#include <vector>

constexpr int MAXINF = 100;     ///< input files per command line
constexpr int MAXSELSETS = 100; ///< selector sets per command line
constexpr int MAXNAME = 100;    ///< characters kept of a file name or selector text

extern const char* mypath;  ///< program path as invoked
extern const char* myname;  ///< program name: the part of argv[0] after the last "/"

extern int do_mode;      ///< 2 typeset with index and audio allowed, 0 typeset without them, 1 list
extern int make_ps;      ///< PostScript output enabled
extern int interactive;  ///< +i: prompt for command lines
extern int help_me;      ///< 1 print the usage text, 2 the format parameters, 3 the version
extern int help_stdout;  ///< --help or --version: print on standard output, not standard error
extern int epsf;         ///< one EPS file per tune
extern std::string outf; ///< output file name; empty means standard output
extern int choose_outname;  ///< derive output names from the input file (or the title in EPSF mode)

extern std::vector<std::string> in_file;  ///< input file names, ninf of them in use
extern int ninf;
extern std::vector<std::string> sel_str;  ///< selector sets: their texts,
extern std::vector<int> s_field;          ///< their search fields,
extern std::vector<int> psel;             ///< and the selector set of each input file
extern int search_field0;  ///< field of selector sets opened without an explicit field
extern int select_all;     ///< select every tune regardless of selectors
extern int make_index;     ///< write "Ind.ps"
extern int make_audio;     ///< write "Abc.au"

extern int maxSyms;  ///< capacity of every symbol list (-maxs)
extern int maxVc;    ///< number of voices that can be held (-maxv, at most MAXV)

extern int pagenum;   ///< pages written so far
extern int tunenum;   ///< tunes typeset so far
extern int tnum1;     ///< tunes selected (listing)
extern int tnum2;     ///< tunes seen (listing)
extern int nepsf;     ///< EPS file counter

extern int file_open;         ///< the output document is open
extern int file_initialized;  ///< its PostScript header has been written
extern std::string page_init; ///< text written at the start of each page
extern std::string infostr;   ///< name of the input file being processed
