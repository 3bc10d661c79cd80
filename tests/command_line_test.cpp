// The built program's command line: each argument's answer, its exit status, and that nothing is
// read before it.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "run_program.h"

namespace {

std::string usage() {
  std::ifstream file(TESTS_DIR "/usage.txt", std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::string refused(const std::string& argument) {
  return "tarvelimo: argumen tidak dikenal: '" + argument + "'; coba 'tarvelimo --help'\n";
}

TEST(CommandLine, EachArgumentIsAnsweredBeforeAnythingIsRead) {
  struct Case {
    std::vector<std::string> arguments;
    int status;
    std::string output;
    std::string errors;
  };
  const Case cases[] = {
      {{"--help"}, 0, usage(), ""},
      {{"--version"}, 0, "tarvelimo " TARVELIMO_VERSION "\n", ""},
      {{"--help", "--version"}, 0, usage(), ""},
      {{"--version", "--help"}, 0, "tarvelimo " TARVELIMO_VERSION "\n", ""},
      // A setting gives way to an answer, wherever it stands, and is checked like any argument.
      {{"--langkah", "--help"}, 0, usage(), ""},
      {{"--version", "--langkah"}, 0, "tarvelimo " TARVELIMO_VERSION "\n", ""},
      {{"--langkah", "-x"}, 2, "", refused("-x")},
      {{"--langkah="}, 2, "", refused("--langkah=")},
      {{"-x"}, 2, "", refused("-x")},
      {{"--version", "-x"}, 2, "", refused("-x")},
      {{"-h"}, 2, "", refused("-h")},
      {{"--HELP"}, 2, "", refused("--HELP")},
      {{"--help="}, 2, "", refused("--help=")},
      {{"/?"}, 2, "", refused("/?")},  // Windows' word for the usage; a path elsewhere
      {{"-"}, 2, "", refused("-")},
      {{""}, 2, "", refused("")},
      {{"A"}, 2, "", refused("A")},
  };
  const std::string input = session_input("decimal");
  for (const Case& c : cases) {
    std::vector<std::string> command = {TARVELIMO_PROGRAM};
    command.insert(command.end(), c.arguments.begin(), c.arguments.end());
    const std::string name = testing::PrintToString(c.arguments);

    // The input is all there before the program starts, and must all be there after it.
    int ends[2];
    ASSERT_EQ(pipe2(ends, O_CLOEXEC | O_NONBLOCK), 0);
    ASSERT_EQ(write(ends[1], input.data(), input.size()), static_cast<ssize_t>(input.size()));
    RunningProgram program(command, ends[0]);
    const ProgramRun run = program.finish();
    char left[64];
    EXPECT_EQ(read(ends[0], left, sizeof left), static_cast<ssize_t>(input.size())) << name;
    close(ends[0]);
    close(ends[1]);

    EXPECT_EQ(run.status, c.status) << name;
    EXPECT_EQ(run.output, c.output) << name;
    EXPECT_EQ(run.errors, c.errors) << name;
  }
}

TEST(CommandLine, AnswerThatCannotBeWrittenIsAFailure) {
  for (const char* option : {"--help", "--version"}) {
    const ProgramRun run = run_program(
        {"/bin/sh", "-c", "exec \"$0\" \"$1\" >/dev/full", TARVELIMO_PROGRAM, option}, "");
    EXPECT_EQ(run.status, 1) << option;
    EXPECT_EQ(run.errors, "tarvelimo: tidak dapat menulis ke keluaran standar\n") << option;
  }
}

}  // namespace
