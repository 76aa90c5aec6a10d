// tests/parse/parse_fixture.h
/// A fresh tune for parser tests: small tables, one voice "1" in 4/4 with eighth notes as the
/// default length, and helpers that parse a line and capture what it reported.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "format/format.h"
#include "input/fields.h"
#include "input/reader.h"
#include "input/tunes.h"
#include "main/run_state.h"
#include "parse/keys.h"
#include "parse/meter.h"
#include "parse/scanner.h"
#include "parse/symbols.h"
#include "parse/voices.h"
#include "support/diag.h"
#include "support/memory.h"

class ParseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    release();
    maxSyms = 400;
    maxVc = 4;
    voice.assign(maxVc, VCESPEC{});
    symv.assign(maxVc, std::vector<SYMBOL>(maxSyms));
    cfmt = FORMAT{};
    verbose = 0;
    vb = 1;
    linenum = 1;
    within_block = within_tune = do_this_tune = 1;
    default_key = KEYSTR{};
    default_meter = METERSTR{};
    default_meter.meter1 = default_meter.meter2 = 4;
    default_meter.dlen = 24;
    nvoice = 0;
    init_parse_params();
    int isnew = 0;
    ivc = find_voice("1", &isnew);
  }

  void TearDown() override {
    release();
    maxSyms = saved_maxSyms;
    maxVc = saved_maxVc;
  }

  /// Frees what the symbols and voices of the previous tune own.
  static void release() {
    for (auto& list : symv)
      for (SYMBOL& s : list)
        if (s.ksig || s.ann) zeroSym(&s, "test");
    for (VCESPEC& v : voice)
      for (KEYSTR** k : {&v.key, &v.key0, &v.key1})
        if (*k) {
          Free(*k, "test");
          *k = nullptr;
        }
  }

  /// Parses one music line as input line n; returns what it wrote to standard error.
  std::string parse(const std::string& line, int n = 1) {
    linenum = n;
    testing::internal::CaptureStderr();
    parse_music_line(line);
    return testing::internal::GetCapturedStderr();
  }

  /// Parses a line that must parse without any report.
  void parse_clean(const std::string& line, int n = 1) { EXPECT_EQ(parse(line, n), "") << line; }

  /// Symbol k of voice v.
  static const SYMBOL& S(int k, int v = 0) { return symv[v][k]; }
  static int count(int v = 0) { return voice[v].nsym; }

 private:
  // the table sizes of the run, as they were when the test began (SetUp may run again inside it)
  const int saved_maxSyms = maxSyms, saved_maxVc = maxVc;
};
