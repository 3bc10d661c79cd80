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

// U+0000 cannot be in an argument; every other character is shown as it is, but for the controls,
// and every byte of what is no UTF-8 character is escaped alone.
TEST(CommandLine, RefusedArgumentShowsEachCharacterOrEscapesItsBytes) {
  struct Case {
    const char* argument;
    const char* shown;
  };
  const Case cases[] = {
      // The ends of each length of character, and of the ranges that it must skip.
      {"\x01", "\\x01"},
      {"\x1f", "\\x1F"},
      {" ", " "},
      {"~", "~"},
      {"\x7f", "\\x7F"},
      {"\xc2\x80", "\\xC2\\x80"},                // U+0080, the first C1 control
      {"\xc2\x9f", "\\xC2\\x9F"},                // U+009F, the last
      {"\xc2\xa0", "\xc2\xa0"},                  // U+00A0, the no-break space
      {"\xc3\x80", "\xc3\x80"},                  // U+00C0
      {"\xdf\xbf", "\xdf\xbf"},                  // U+07FF
      {"\xe0\xa0\x80", "\xe0\xa0\x80"},          // U+0800
      {"\xe1\x80\x80", "\xe1\x80\x80"},          // U+1000
      {"\xed\x9f\xbf", "\xed\x9f\xbf"},          // U+D7FF, before the surrogates
      {"\xee\x80\x80", "\xee\x80\x80"},          // U+E000, after them
      {"\xef\xbf\xbf", "\xef\xbf\xbf"},          // U+FFFF
      {"\xf0\x90\x80\x80", "\xf0\x90\x80\x80"},  // U+10000
      {"\xf1\x80\x80\x80", "\xf1\x80\x80\x80"},  // U+40000
      {"\xf3\xbf\xbf\xbf", "\xf3\xbf\xbf\xbf"},  // U+FFFFF
      {"\xf4\x8f\xbf\xbf", "\xf4\x8f\xbf\xbf"},  // U+10FFFF, the last
      // Text that a student types or pastes: a word processor's dash for "--", and the rest.
      {"—langkah", "—langkah"},
      {"😀", "😀"},
      {"© É", "© É"},
      {"10\u00a0000", "10\u00a0000"},  // a no-break space between digits
      // Surrogates, and what lies beyond U+10FFFF.
      {"\xed\xa0\x80", "\\xED\\xA0\\x80"},
      {"\xed\xbf\xbf", "\\xED\\xBF\\xBF"},
      {"\xf4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},
      {"\xf5\x80\x80\x80", "\\xF5\\x80\\x80\\x80"},
      {"\xf8\x88\x80\x80\x80", "\\xF8\\x88\\x80\\x80\\x80"},
      {"\xfe\xff", "\\xFE\\xFF"},
      // Overlong forms: a character in more bytes than it needs.
      {"\xc0\x80", "\\xC0\\x80"},
      {"\xc1\xbf", "\\xC1\\xBF"},
      {"\xe0\x9f\xbf", "\\xE0\\x9F\\xBF"},
      {"\xf0\x8f\xbf\xbf", "\\xF0\\x8F\\xBF\\xBF"},
      // Characters cut short, at the end of the argument and before another character.
      {"\xc3", "\\xC3"},
      {"\xe2\x80", "\\xE2\\x80"},
      {"\xf0\x9f\x98", "\\xF0\\x9F\\x98"},
      {"\xc3(", "\\xC3("},
      {"\xe2\x80(", "\\xE2\\x80("},
      {"\xf0\x9f\x98(", "\\xF0\\x9F\\x98("},
      {"\xe2\x80"
       "é",
       "\\xE2\\x80é"},
      {"\xf0\x9f😀", "\\xF0\\x9F😀"},
      {"\xc3\xc0", "\\xC3\\xC0"},
      {"\xe2\x80\xc0", "\\xE2\\x80\\xC0"},
      {"\xf0\x9f\x98\xc0", "\\xF0\\x9F\\x98\\xC0"},
      // Bytes that continue a character where none has begun.
      {"\x80", "\\x80"},
      {"\xbf", "\\xBF"},
      {"é\xa9", "é\\xA9"},
      {"😀\x80", "😀\\x80"},
  };
  for (const Case& c : cases) {
    const ProgramRun run = run_program({TARVELIMO_PROGRAM, c.argument}, "");
    EXPECT_EQ(run.status, 2) << testing::PrintToString(c.argument);
    EXPECT_EQ(run.errors, refused(c.shown)) << testing::PrintToString(c.argument);
  }
}

// An argument that fits in the room for it is shown whole; a longer one is cut after as many
// whole characters as leave room for "...".
TEST(CommandLine, LongArgumentIsShownWholeWhereItFitsAndElseFillsItsRoom) {
  constexpr std::size_t room = 299;  // the bytes shown of an argument, "..." included
  struct Kind {
    const char* character;
    std::string shown;
  };
  const Kind kinds[] = {
      {"a", "a"},
      {"é", "é"},
      {"—", "—"},
      {"😀", "😀"},
      {"\x01", "\\x01"},
      {"\xff", "\\xFF"},           // no UTF-8
      {"\xc2\x85", "\\xC2\\x85"},  // a C1 control
  };
  for (const Kind& kind : kinds) {
    const std::size_t width = kind.shown.size();
    // ASCII letters before the characters move the cut to every place within one of them.
    for (std::size_t letters = 0; letters < width; ++letters) {
      std::vector<std::size_t> counts = {400};
      for (std::size_t count = (room - 3 - width - letters) / width;
           letters + count * width <= room + width; ++count) {
        counts.push_back(count);
      }
      for (const std::size_t count : counts) {
        std::string argument(letters, 'x');
        std::string whole(letters, 'x');
        for (std::size_t i = 0; i < count; ++i) {
          argument += kind.character;
          whole += kind.shown;
        }
        std::string shown = whole;
        if (whole.size() > room) {
          shown = whole.substr(0, letters + (room - 3 - letters) / width * width) + "...";
        }
        const ProgramRun run = run_program({TARVELIMO_PROGRAM, argument}, "");
        EXPECT_EQ(run.errors, refused(shown))
            << letters << " letters and " << count << " of " << testing::PrintToString(kind.shown);
      }
    }
  }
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
