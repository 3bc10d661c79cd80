// Whole sessions with the built program: its input on a pipe, its output and exit status
// compared byte for byte with the transcripts under tests/transcripts. Every NAME.in there is a
// session, and NAME.txt beside it the output that it must give, with the working where NAME
// begins with "langkah_" (see session_arguments); the web page's test feeds the same files to the
// program in the page.
//
// The program under test is the one built beside this test, or the command that
// TARVELIMO_TEST_COMMAND holds, in words separated by spaces, such as the Windows build under
// Wine. A Windows program writes text mode: where TARVELIMO_TEST_CRLF is set, a CR LF in its output
// is read as a line end.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "run_program.h"

namespace {

std::vector<std::string> program_command() {
  const char* command = std::getenv("TARVELIMO_TEST_COMMAND");
  if (command == nullptr) return {TARVELIMO_PROGRAM};
  std::vector<std::string> words;
  std::istringstream text(command);
  for (std::string word; text >> word;) words.push_back(word);
  return words;
}

/// The output as the transcripts write it, with line ends as LF alone.
std::string with_line_feeds(std::string output) {
  if (std::getenv("TARVELIMO_TEST_CRLF") == nullptr) return output;
  std::string lines;
  for (std::size_t i = 0; i < output.size(); ++i) {
    if (!(output[i] == '\r' && i + 1 < output.size() && output[i + 1] == '\n')) lines += output[i];
  }
  return lines;
}

/// The program under test with the arguments of the session `name`.
std::vector<std::string> session_command(const std::string& name) {
  std::vector<std::string> command = program_command();
  for (const std::string& argument : session_arguments(name)) command.push_back(argument);
  return command;
}

class Transcript : public testing::TestWithParam<std::string> {};

TEST_P(Transcript, MatchesByteForByte) {
  const ProgramRun run = run_program(session_command(GetParam()), session_input(GetParam()));
  EXPECT_EQ(with_line_feeds(run.output), transcript(GetParam()));
  EXPECT_EQ(run.errors, "");
  EXPECT_EQ(run.status, 0);
}

TEST_P(Transcript, SameWhenInputArrivesOneByteAtATime) {
  const ProgramRun run = run_program(session_command(GetParam()), session_input(GetParam()), 1);
  EXPECT_EQ(with_line_feeds(run.output), transcript(GetParam()));
  EXPECT_EQ(run.status, 0);
}

INSTANTIATE_TEST_SUITE_P(Sessions, Transcript, testing::ValuesIn(session_names()),
                         [](const testing::TestParamInfo<std::string>& param_info) {
                           return param_info.param;
                         });

}  // namespace
