// The built program in surroundings that fail it: output that cannot be written, a reader that
// goes away, and a token far larger than any buffer.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>

#include "run_program.h"

namespace {

bool starts_with(const std::string& text, const std::string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

TEST(Hostile, OutputThatCannotBeWrittenIsAnErrorWithOneLine) {
  for (const std::string input : {"", "A\n10\nn\n", "A\n10\ny\nB\n1\ny\n"}) {
    const ProgramRun run =
        run_program({"/bin/sh", "-c", "exec \"$0\" >/dev/full", TARVELIMO_PROGRAM}, input);
    EXPECT_NE(run.status, 0);
    EXPECT_TRUE(starts_with(run.errors, "tarvelimo: ")) << run.errors;
    EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 1) << run.errors;
    EXPECT_EQ(run.errors.back(), '\n');
  }
}

TEST(Hostile, ReaderThatGoesAwayEndsTheProgram) {
  // Endless input, and a reader that leaves after 1000 bytes. With SIGPIPE at its default the
  // program is ended by it; with SIGPIPE ignored its writes fail, and it must stop on its own.
  // timeout's 124 would mean that it ran on.
  struct Case {
    const char* shell_prefix;
    int status;
  };
  for (const Case& c : {Case{"", 128 + 13}, Case{"trap '' PIPE; ", 1}}) {
    const std::string script = std::string(c.shell_prefix) +
                               "yes 'A 1 y' | { timeout 60 \"$0\"; echo \"status $?\" >&2; } "
                               "| head -c 1000";
    const ProgramRun run = run_program({"/bin/bash", "-c", script, TARVELIMO_PROGRAM}, "");
    EXPECT_EQ(run.output.size(), 1000U);
    EXPECT_NE(run.errors.find("status " + std::to_string(c.status) + "\n"), std::string::npos)
        << run.errors;
  }
}

/// Peak resident memory of the program, in KiB, on `input`; also checks its output.
long peak_memory_kib(const std::string& input, const std::string& expected_output) {
  const std::string figure = testing::TempDir() + "tarvelimo_peak_memory";
  const ProgramRun run =
      run_program({"/usr/bin/time", "-f", "%M", "-o", figure, TARVELIMO_PROGRAM}, input);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output, expected_output);
  long kib = 0;
  std::ifstream(figure) >> kib;
  std::remove(figure.c_str());
  return kib;
}

TEST(Hostile, HundredMegabyteTokenInTheMemoryOfAShortSession) {
  // Answered like any other over-long token, and no more memory than a short session needs.
  const std::string over_long = "A\n" + std::string(100, '1') + "\nn\n";
  const ProgramRun short_run = run_program({TARVELIMO_PROGRAM}, over_long);
  const long short_kib = peak_memory_kib(over_long, short_run.output);

  const std::string huge = "A\n" + std::string(100 << 20, '1') + "\nn\n";
  const long huge_kib = peak_memory_kib(huge, short_run.output);
  // The peak of the same run varies by a hundred KiB or so, as the loader's pages fall.
  EXPECT_GT(short_kib, 0);
  EXPECT_LE(huge_kib, short_kib + 512) << "a short session peaks at " << short_kib << " KiB";
}

}  // namespace
