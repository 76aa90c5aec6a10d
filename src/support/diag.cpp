/*
 * Holds the message levels and writes diagnostics to standard error through putfmt. The fatal
 * reports start with a newline, so they stand clear of a half-written line, and then end the
 * program.
 */
#include "support/diag.h"

#include <cstdio>
#include <cstdlib>

#include "support/printf.h"

int vb = 1;
int db = 1;
int verbose = 1;

void wng(const char* msg, const char* str) { putfmt(stderr, "+++ %s%s\n", msg, str); }

void rx(const char* msg, const char* str) {
  putfmt(stderr, "\n+++ %s%s\n", msg, str);
  std::exit(1);
}

void rx1(const char* msg, char c) {
  putfmt(stderr, "\n+++ %s%c\n", msg, c);
  std::exit(1);
}

void rxi(const char* msg, int i) {
  putfmt(stderr, "\n+++ %s%d\n", msg, i);
  std::exit(1);
}

void bug(const char* msg, int fatal) {
  putfmt(stderr, "\n\nThis cannot happen!");
  if (msg[0] != '\0') putfmt(stderr, "\nInternal error: %s.\n", msg);
  if (fatal) {
    putfmt(stderr, "Emergency stop.\n\n");
    std::exit(1);
  }
  // Reached only when fatal is 0; control then returns to the caller.
  putfmt(stderr, "Trying to continue...\n\n");
}
