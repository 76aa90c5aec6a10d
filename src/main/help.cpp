/*
 * Prints the command-line help and the one-line version text to a stream the caller passes in. The
 * two functions don't call each other and keep no state of their own; the help text also reads the
 * table sizes maxSyms and maxVc, so its output depends on when it is called. Neither one opens or
 * closes the stream, or ends the run.
 */
#include "main/help.h"

#include <cstdio>

#include "main/run_state.h"
#include "support/printf.h"

#ifndef NOTASET_BUILD_DATE
// Used only when neither the build nor a header above has defined the macro. A definition from
// outside must be a quoted string as well, because the value is passed for a %s.
#define NOTASET_BUILD_DATE "Sep  2 2012"
#endif

// Writes a banner line, then the whole usage text as one format string joined from adjacent
// literals. Arguments are matched by position: a new placeholder in the middle of the text needs
// its argument at the same place in the list after it, and a plain percent sign would be read as a
// placeholder.
void write_help(FILE* fp) {
  // The version words here are literals, separate from the NOTASET_VERSION that write_version
  // prints, so a change to one does not reach the other.
  putfmt(fp, "notaset v%s.%s (%s, %s) compiled %s\n", "qz.1.0a", "exp", "Nov 26 2000", "std",
         NOTASET_BUILD_DATE);
  // The first %s is the audio file name, the two %d the table sizes in force.
  // The -X line ends with a blank before its newline.
  putfmt(fp,
         "Usage: notaset files..  [-e nums-or-pats] [other flags] > outfile.ps\n"
         "  - show index of abc files or typeset tunes in Postscript.\n"
         "where: files   input files in abc format\n"
         "       nums    tune xref numbers, i.e. 1 3 6-7,20-\n"
         "       pats    patterns for title search\n"
         "Tunes are selected if they match a number or a pattern.\n"
         "Flags: +o      write output for selected tunes\n"
         "       -a      write audio file %s\n"
         "       -E      produce EPSF output, one tune per file\n"
         "       -h      show this command summary\n"
         "       +i      run in interactive mode\n"
         "       -I      write index to Ind.ps\n"
         "       +o =    make outfile name from infile/title\n"
         "       +o aa   set outfile name to aaa\n"
         "       -Q xx   playback tempo, in beats per minute\n"
         "       -v nn   set verbosity level to nn\n"
         "  Selection:\n"
         "       -e      following arguments are selectors\n"
         "       -f      following arguments are file names\n"
         "       -T      search  Title   field (default)\n"
         "       -C      search Composer field instead of title\n"
         "       -R      search  Rhythm  field instead of title\n"
         "       -S      search  Source  field instead of title\n"
         "       -V str  select voices, eg. -V 1,4-5\n"
         "  Formatting:\n"
         "       -1      write one tune per page\n"
         "       -D bar  look for format files in directory \"bar\"\n"
         "       -d xx   set staff separation (cm/in/pt)\n"
         "       +F foo  read format from \"foo.fmt\"\n"
         "       -g xx   set glue mode to shrink|space|stretch|fill\n"
         "       -H      show the format parameters\n"
         "       -k nn   number every nn bars; 0 for first in staff\n"
         "       -l      landscape mode\n"
         "       -m xx   set left margin (cm/in/pt)\n"
         "       -n      include notes and history in output\n"
         "       -N      write page numbers\n"
         "       -p      pretty output (looks better, needs more space)\n"
         "       -P      select second predefined pretty output style\n"
         "       -s xx   set scale factor for symbol size to xx\n"
         "       -w xx   set staff width (cm/in/pt)\n"
         "       -X x    set strictness for note spacing, 0<x<1 \n"
         "       +x      include xref numbers in output\n"
         "  Line breaks:\n"
         "       +b      break at all line ends (ignore continuations)\n"
         "       +c      continue all line ends (append '\\')\n"
         "       -B bb   put line break every bb bars\n"
         "  Alloc options:\n"
         "     -maxs n   set maximal number of symbols (default %d)\n"
         "     -maxv n   set maximal number of voices (default %d)\n",
         "Abc.au", maxSyms, maxVc);
}

// Takes its text from the macro alone.
void write_version(FILE* fp) { putfmt(fp, "notaset %s\n", NOTASET_VERSION); }
