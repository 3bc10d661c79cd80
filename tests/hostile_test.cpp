// The built program in surroundings that fail it: input that cannot be read, output that cannot
// be written, a reader that goes away, input that comes slowly, and a token far larger than any
// buffer.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "run_program.h"

namespace {

const std::string read_error = "tarvelimo: tidak dapat membaca masukan standar\n";
const std::string write_error = "tarvelimo: tidak dapat menulis ke keluaran standar\n";

/// A stream socket whose peer has gone with `sent` delivered and then reset the connection:
/// the peer closed with bytes of ours unread, so a read past `sent` fails with ECONNRESET.
int reset_socket(const std::string& sent) {
  int ends[2];
  EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
  EXPECT_EQ(write(ends[1], sent.data(), sent.size()), static_cast<ssize_t>(sent.size()));
  EXPECT_EQ(write(ends[0], "x", 1), 1);
  close(ends[1]);
  return ends[0];
}

TEST(Hostile, InputThatCannotBeReadIsAnErrorAfterTheOutputSoFar) {
  struct Case {
    const char* name;
    int input;  // the program's standard input; -1 for none
    const char* output;
  };
  const Case cases[] = {
      {"closed", -1, "end_of_input_at_choice"},
      {"a directory", open("/", O_RDONLY | O_CLOEXEC), "end_of_input_at_choice"},
      {"open for writing only", open("/dev/null", O_WRONLY | O_CLOEXEC), "end_of_input_at_choice"},
      {"a socket reset in the middle of a number", reset_socket("A\n12"), "end_of_input_at_number"},
  };
  for (const Case& c : cases) {
    RunningProgram program({TARVELIMO_PROGRAM}, c.input);
    if (c.input >= 0) close(c.input);
    const ProgramRun run = program.finish();
    EXPECT_EQ(run.status, 1) << c.name;
    EXPECT_EQ(run.errors, read_error) << c.name;
    EXPECT_EQ(run.output, transcript(c.output)) << c.name;
  }
}

TEST(Hostile, OutputThatCannotBeWrittenIsAnErrorWithOneLine) {
  for (const std::string input : {"", "A\n10\nn\n", "A\n10\ny\nB\n1\ny\n"}) {
    const ProgramRun run =
        run_program({"/bin/sh", "-c", "exec \"$0\" >/dev/full", TARVELIMO_PROGRAM}, input);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.errors, write_error);
  }
}

TEST(Hostile, OutputThatCannotBeWrittenEndsTheProgramWithoutWaitingForInput) {
  RunningProgram program({"/bin/sh", "-c", "exec \"$0\" >/dev/full", TARVELIMO_PROGRAM});
  EXPECT_TRUE(program.wait_for_end(30)) << "still waiting for input";
  const ProgramRun run = program.finish();
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.errors, write_error);
}

TEST(Hostile, EverythingWrittenIsShownBeforeTheProgramWaits) {
  // The first digit of the number has come, the rest has not: its prompt must be out already.
  RunningProgram program({TARVELIMO_PROGRAM});
  program.send("A\n1");
  EXPECT_TRUE(program.wait_for_output("Masukkan bilangan desimal      : ", 30)) << program.output();
  program.send("0\nn\n");
  const ProgramRun run = program.finish();
  EXPECT_EQ(run.output, transcript("decimal"));
  EXPECT_EQ(run.status, 0);
}

TEST(Hostile, NonBlockingInputIsWaitedFor) {
  int ends[2];
  ASSERT_EQ(pipe2(ends, O_CLOEXEC | O_NONBLOCK), 0);
  RunningProgram program({TARVELIMO_PROGRAM}, ends[0]);
  close(ends[0]);
  // The writer is slower than the program: each read finds the pipe empty first.
  for (const std::string piece : {"A\n", "1", "0\n", "n\n"}) {
    EXPECT_TRUE(program.wait_for_output(": ", 30));
    EXPECT_EQ(write(ends[1], piece.data(), piece.size()), static_cast<ssize_t>(piece.size()));
  }
  close(ends[1]);
  const ProgramRun run = program.finish();
  EXPECT_EQ(run.output, transcript("decimal"));
  EXPECT_EQ(run.errors, "");
  EXPECT_EQ(run.status, 0);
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
  if (access("/usr/bin/time", X_OK) != 0) {
    ADD_FAILURE() << "GNU time (/usr/bin/time, Debian package time) is not installed";
    return 0;
  }
  // A file of this run's own: copies of the suite may run side by side.
  std::string figure = testing::TempDir() + "tarvelimo_peak_memory_XXXXXX";
  const int file = mkstemp(figure.data());
  EXPECT_GE(file, 0);
  close(file);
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
