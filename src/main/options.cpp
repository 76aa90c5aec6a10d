#include "main/options.h"

#include "main/run_state.h"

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

void init_ops(int) {}
int parse_args(int, char**) { return 0; }
int Opt_o(int a, int, char**) { return a; }
int make_arglist(char*, std::vector<char*>& av) { return static_cast<int>(av.size()); }
void ops_into_fmt(FORMAT&) {}
