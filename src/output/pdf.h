// src/output/pdf.h
/// PDF output: the document is written as PostScript to a temporary file beside the PDF, and
/// Ghostscript turns it into the PDF when the document is closed. Ghostscript is started with an
/// argument list, never through a shell; the temporary files are removed however the run ends,
/// and a PDF appears only once Ghostscript has written all of it.
#pragma once

#include <cstdio>
#include <string>

/// True when an output name asks for PDF: its extension is "pdf".
bool is_pdf_name(const std::string& name);
/// Opens the temporary PostScript file of the PDF pdf_name. A fatal error when Ghostscript is not
/// installed or the temporary file cannot be made.
FILE* open_pdf_output(const std::string& pdf_name);
/// Turns the temporary PostScript file (already closed) into pdf_name and removes it. A fatal
/// error, leaving no PDF behind, when Ghostscript cannot be run or fails.
void make_pdf(const std::string& pdf_name);
