// Installing: CMake's install rules put the program and its manual page under a staging folder
// (DESTDIR) and the prefix, the installed program runs from there, and "make uninstall" with the
// same PREFIX and DESTDIR removes both again.
#include <gtest/gtest.h>

#include <string>

#include "common/harness.h"

TEST(Install, IntoAStagingFolderAndOutAgain) {
  ScratchDir stage;
  const std::string destdir = "DESTDIR=" + stage.path();
  RunResult r = run_program({"env", destdir, "cmake", "--install", NOTASET_BUILD_DIR, "--prefix",
                             "/usr/local"});
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  const std::string bin = stage.file("usr/local/bin/notaset");
  const std::string man = stage.file("usr/local/share/man/man1/notaset.1");
  EXPECT_EQ(read_file(man), read_file(source_path("doc/notaset.1")));

  r = run_program({bin, "--version"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, std::string("notaset ") + NOTASET_VERSION + "\n");
  ScratchDir work;
  write_file(work.file("tunes.abc"), read_file(source_path("tests/e2e/fixtures/cmdline_tunes.abc")));
  r = run_program({bin, "tunes.abc", "+o", "book.ps"}, "", {}, work.path());
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(gs_check(work.file("book.ps")).ok);

  r = run_program({"make", "-s", "-C", NOTASET_SOURCE_DIR, "uninstall", destdir,
                   "PREFIX=/usr/local"});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_FALSE(file_exists(bin));
  EXPECT_FALSE(file_exists(man));
}
