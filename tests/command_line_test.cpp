// The built program's command line: each argument's answer, its exit status, and that nothing is
// read before it.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "expected_text.h"
#include "run_program.h"

namespace {

std::string usage() {
  std::ifstream file(TESTS_DIR "/usage.txt", std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::string refused(const std::string& argument) {
  return "tarvelimo: argumen tidak dikenal: '" + argument + "'; coba 'tarvelimo --help'\n";
}

std::string refused_code(const std::string& argument) {
  return "tarvelimo: kode soal tidak valid (0 sampai 9999): '" + argument +
         "'; coba 'tarvelimo --help'\n";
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
      // The practice's code: one to four decimal digits, and nothing else after the "=".
      {{"--latihan", "--help"}, 0, usage(), ""},
      {{"--latihan=0001", "--version"}, 0, "tarvelimo " TARVELIMO_VERSION "\n", ""},
      {{"--latihan="}, 2, "", refused_code("--latihan=")},
      {{"--latihan=12345"}, 2, "", refused_code("--latihan=12345")},
      {{"--latihan=-1"}, 2, "", refused_code("--latihan=-1")},
      {{"--latihan=12a"}, 2, "", refused_code("--latihan=12a")},
      {{"--latihan= 12"}, 2, "", refused_code("--latihan= 12")},
      {{"--latihan=\x1b"}, 2, "", refused_code("--latihan=\\x1B")},
      {{"--latihan=7", "--latihan=x"}, 2, "", refused_code("--latihan=x")},
      {{"--latihanx"}, 2, "", refused("--latihanx")},
      {{"--Latihan"}, 2, "", refused("--Latihan")},
      {{"-x"}, 2, "", refused("-x")},
      {{"--version", "-x"}, 2, "", refused("-x")},
      {{"-h"}, 2, "", refused("-h")},
      {{"--HELP"}, 2, "", refused("--HELP")},
      {{"--help="}, 2, "", refused("--help=")},
      {{"/?"}, 2, "", refused("/?")},  // Windows' word for the usage; a path elsewhere
      {{"-"}, 2, "", refused("-")},
      {{""}, 2, "", refused("")},
      {{"A"}, 2, "", refused("A")},
      // What would break the line or act on a terminal is shown escaped; other text as it is.
      {{"--help\n"}, 2, "", refused("--help\\x0A")},
      {{"\x1b[2J\x7f"}, 2, "", refused("\\x1B[2J\\x7F")},
      {{"\xc2\x9b"
        "1m"},
       2,
       "",
       refused("\\xC2\\x9B1m")},                                   // CSI, as C1 control
      {{"sepuluh\xff\xc3"}, 2, "", refused("sepuluh\\xFF\\xC3")},  // no UTF-8
      {{"\xe0\x80\xaf"}, 2, "", refused("\\xE0\\x80\\xAF")},       // overlong
      {{"dua\xc3\xa9"}, 2, "", refused("dua\xc3\xa9")},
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

TEST(CommandLine, LongArgumentIsCutBetweenCharacters) {
  std::string argument;
  for (int i = 0; i < 400; ++i) argument += "\xc3\xa9";  // é
  const ProgramRun run = run_program({TARVELIMO_PROGRAM, argument}, "");
  EXPECT_EQ(run.status, 2);
  const std::string start = "tarvelimo: argumen tidak dikenal: '";
  const std::string end = "...'; coba 'tarvelimo --help'\n";
  ASSERT_GT(run.errors.size(), start.size() + end.size());
  ASSERT_EQ(run.errors.substr(0, start.size()), start);
  ASSERT_EQ(run.errors.substr(run.errors.size() - end.size()), end);
  const std::string shown =
      run.errors.substr(start.size(), run.errors.size() - start.size() - end.size());
  EXPECT_GE(shown.size(), 200U);
  EXPECT_EQ(shown.size() % 2, 0U);
  EXPECT_EQ(shown, argument.substr(0, shown.size()));
}

/// The end of a terminal whose other end has gone: every write to it fails.
int hung_up_terminal() {
  int user = -1;
  int program = -1;
  EXPECT_EQ(openpty(&user, &program, nullptr, nullptr, nullptr), 0);
  close(user);
  fcntl(program, F_SETFD, FD_CLOEXEC);
  return program;
}

TEST(CommandLine, AnswerThatCannotBeWrittenIsAFailure) {
  struct Output {
    const char* name;
    int fd;
  };
  for (const Output& output : {Output{"/dev/full", open("/dev/full", O_WRONLY | O_CLOEXEC)},
                               Output{"a hung-up terminal", hung_up_terminal()}}) {
    for (const char* option : {"--help", "--version"}) {
      RunningProgram program(
          {"/bin/sh", "-c", "trap '' HUP; exec \"$0\" \"$1\"", TARVELIMO_PROGRAM, option},
          ProgramStreams{std::nullopt, output.fd, std::nullopt});
      const ProgramRun run = program.finish();
      EXPECT_EQ(run.status, 1) << output.name << ", " << option;
      EXPECT_EQ(run.errors, write_error) << output.name << ", " << option;
    }
    close(output.fd);
  }
}

}  // namespace
