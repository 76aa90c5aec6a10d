// src/output/files.h
/// The output files: the multi-page document (standard output or a named file) with its header,
/// setup, pages and trailer; the frame of an Encapsulated PostScript file for one tune; and the
/// index file "Ind.ps" with one line per typeset tune.
#pragma once

#include <cstdio>
#include <string>

extern FILE* fout;            ///< the multi-page output (a named file or standard output)
extern std::string outfnam;   ///< name of the open output file; empty for standard output
extern FILE* findex;          ///< the index file
extern int index_initialized; ///< 1 once the index file's header has been written
extern int index_pagenum;     ///< current page of the index file
extern float index_posx;      ///< writing position on the index page (absolute page coordinates)
extern float index_posy;

/// Opens the multi-page output, or keeps it when name is the one already open ("" is stdout).
void open_output_file(const std::string& name, const std::string& in_name);
/// Closes the multi-page output with its trailer and reports what was written.
void close_output_file();
/// Writes a document header with the setup (fonts, symbol library). The bounding box x1 y1 x2 y2
/// is used only when is_epsf is set.
void init_ps(FILE* fp, const std::string& title, int is_epsf, float x1, float y1, float x2, float y2);
/// Writes the document trailer.
void close_ps(FILE* fp);
/// Begins a page (writing the document header first when that has not happened yet).
void init_page(FILE* fp);
/// Ends the open page, if any.
void close_page(FILE* fp);
/// Ends the page and begins the next one; posy goes back to the top of the text area.
void write_pagebreak(FILE* fp);
/// Writes the header and opens the first page of the multi-page output when the first music or
/// heading of a tune is placed (nothing in EPSF mode or when the header is written already).
void open_first_page(FILE* fp);
/// Moves the origin of an EPS file to the top left of the text area.
void init_epsf(FILE* fp);
/// Ends an EPS file.
void close_epsf(FILE* fp);
/// Closes (or, for standard output, flushes) a file we wrote; a write that did not reach it is
/// the fatal error "Cannot write output file " with the name.
void finish_file(FILE* fp, const std::string& name);
/// Makes an EPS file name (without ".eps") from a tune title: a plain ASCII file name in the
/// output folder (accented letters as their plain letters), never one already given out in this
/// run.
std::string epsf_title(const std::string& title);
/// Makes text safe for a DSC comment line: plain ASCII (ascii_text) without control characters,
/// which become blanks.
std::string dsc_text(const std::string& text);

/// Creates the index file; its header is written with the first entry.
void open_index_file(const std::string& name);
/// Ends the index page and closes the index file.
void close_index_file();
/// Writes the index file's header and begins its first page.
void init_index_file();
/// Begins a page of the index file.
void init_index_page(FILE* fp);
/// Ends a page of the index file.
void close_index_page(FILE* fp);
/// Writes the index line of the current tune (page number, title, rhythm, origin, composer).
void write_index_entry();
