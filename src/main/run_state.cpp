/*
 * Defines the state shared across a run; parse_args refills the file list and selectors for each
 * command, and process_file reads them.
 */
#include "main/run_state.h"

const char* mypath = "notaset";
const char* myname = "notaset";

int do_mode = 2;
int make_ps = 1;
int interactive = 0;
int help_me = 0;
int help_stdout = 0;
int epsf = 0;
std::string outf;
int choose_outname = 0;

std::vector<std::string> in_file(MAXINF);
// Entries of in_file and psel from this index on may be left from an earlier command.
int ninf = 0;
std::vector<std::string> sel_str(MAXSELSETS);
std::vector<int> s_field(MAXSELSETS);
std::vector<int> psel(MAXINF);
// After start-up, holds the last input file's field, the default for later prompts.
int search_field0 = 1;
int select_all = 0;
int make_index = 0;
int make_audio = 0;

int maxSyms = 2000;
int maxVc = 8;

int pagenum = 0;
int tunenum = 0;
int tnum1 = 0;
int tnum2 = 0;
int nepsf = 0;

int file_open = 0;
int file_initialized = 0;
std::string page_init;
std::string infostr;
