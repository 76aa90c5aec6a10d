// src/main/options.h
/// The command line: option defaults and the environment, the parser that turns arguments (or the
/// words of an interactive command) into run state, selector sets and option values, and the
/// transfer of those values into a page format.
#pragma once

#include <string>
#include <vector>

struct FORMAT;

constexpr int MAXARGS = 100;       ///< words of one interactive command
constexpr int MAXOPTSTR = 20;      ///< characters kept of -q and -t values
constexpr int MAXLINE_INTERACTIVE = 500;  ///< size of the interactive command line buffer

// Option values; a negative ("unset") value lets the format's own value stand.
extern int one_per_page;     ///< -1 unset, else oneperpage
extern int landscape;        ///< -1 unset, else landscape
extern float scalefac;       ///< -1 unset, else scale
extern float lmargin;        ///< -1 unset, else leftmargin (pt)
extern float swidth;         ///< -1 unset, else staffwidth (pt)
extern float staffsep;       ///< -1 unset, else staffsep (pt)
extern float dstaffsep;      ///< added to staffsep and sysstaffsep (pt); 0 by default
extern int write_history;    ///< -1 unset, else writehistory
extern int break_continues;  ///< -1 unset, else breakall
extern int continue_lines;   ///< -1 unset, else continueall
extern int include_xrefs;    ///< -1 unset, else withxrefs
extern float strict1;        ///< -1 unset, else strict1
extern float strict2;        ///< -1 unset, else strict2
extern int barnums;          ///< -1 unset, 0 first bar of each staff, n every n bars
extern int bars_per_line;    ///< 0 off, else barsperstaff; survives interactive commands
extern float playtempo;      ///< 0 unset, else playtempo (beats per minute, at least 6)
extern std::string au_qstr;  ///< audio timbre name (at most 20 characters); empty unset
extern std::string transpose;  ///< transposition text of -t (at most 20 characters)
extern std::string vcselstr;   ///< voice selection of -V (at most 100 characters)
extern std::string styf;     ///< format file named by +F or a ".fmt" argument
extern std::string styd;     ///< directory of the format files (-D)
extern int gmode;            ///< glue mode: 1 fill, 2 shrink, 3 space, 4 stretch
extern int pretty;           ///< predefined style: 0 standard, 1 pretty, 2 pretty2
extern int pagenumbers;      ///< write page numbers (+N)

extern std::string V_name;   ///< "V_" followed by the program name: the verbosity variable
extern std::string V_file;   ///< file named in that variable, which standard error goes to

/// Reads the environment and sets the option defaults; job 1 at start-up also resets what
/// survives from one interactive command to the next.
void init_ops(int job);
/// Reads the arguments av[1] .. av[ac-1] (av[0] is not examined). Returns 0, or 1 when the
/// command line is rejected.
int parse_args(int ac, char** av);
/// Handles the o and E options at av[a]; returns the position of the last argument consumed, or
/// -1 when the output name is rejected (wrong extension).
int Opt_o(int a, int ac, char** av);
/// Splits line in place into blank-separated words, stored from av[1] on (at most MAXARGS
/// words; av[0] is the program name). Returns the number of words plus one.
int make_arglist(char* line, std::vector<char*>& av);
/// Staff separations of a format that hold a value of their own (ops_into_fmt).
constexpr int SEP_STAFF = 1;     ///< staffsep
constexpr int SEP_SYSSTAFF = 2;  ///< sysstaffsep

/// Applies every option value that is set to fmt. The relative staff separation (dstaffsep) is
/// added only to the separations named in fresh_seps, those that do not hold it yet: both at
/// start-up, and after a format line the one that the line itself set.
void ops_into_fmt(FORMAT& fmt, int fresh_seps = SEP_STAFF | SEP_SYSSTAFF);
