// Whole sessions with the built program: its input on a pipe, its output and exit status
// compared byte for byte with the transcripts under tests/transcripts.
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

struct Session {
  const char* name;
  std::string input;
};

// Names the session when a test fails, in place of its bytes.
void PrintTo(const Session& session, std::ostream* out) { *out << session.name; }

using namespace std::string_literals;  // "..."s keeps NUL bytes

const Session sessions[] = {
    {"decimal", "A\n10\nn\n"},
    {"decimal_lower_case", "a\n2147483647\nN\n"},
    {"binary", "B\n1010\nn\n"},
    {"binary_lower_case", "b\n" + std::string(31, '1') + "\nn\n"},
    {"octal", "C\n007\nn\n"},
    {"octal_lower_case", "c\n17777777777\nn\n"},
    {"hexadecimal", "D\nFF\nn\n"},
    {"hexadecimal_lower_case", "d\n7FFFFFFF\nn\n"},
    {"zero", "A\n0\ny\nB\n0\ny\nC\n000\ny\nD\n0\nn\n"},
    {"again_in_both_cases", "A\n1\nY\nb\n1\ny\nc\n1\nn\n"},
    {"wrong_choice", "E\n1\n?\nA\n5\nn\n"},
    {"wrong_answer", "A\n5\nx\n1\nn\n"},
    {"invalid_numbers",
     "D\nff\ny\nB\n102\ny\nC\n8\ny\nC\n19\ny\nA\n1A\ny\nD\nG\ny\nA\n-5\ny\nA\n+5\nn\n"},
    {"too_large", "A\n2147483648\ny\nB\n1" + std::string(31, '0') +
                      "\ny\nC\n20000000000\ny\nD\n80000000\ny\nD\nFFFFFFFFFFFFFFFFFFFF\ny\n"
                      "A\n99999999999x\nn\n"},
    {"choice_left_in_stream", "A25\nn\n"},
    {"number_left_in_stream", "A\n12 34\nn\n"},
    {"long_tokens", "D\n" + std::string(91, '0') + "7FFFFFFF\ny\nD\n" + std::string(100, '0') +
                        "\ny\nA\n" + std::string(5000, '1') + "\nn\n"},
    {"bytes_not_digits",
     "A\n1\0"
     "2\ny\nD\nF\xff\ny\nB\n1\x80\ny\n\0\n\xe9\nA\n5\nn\n"s},
    {"crlf_line_ends", "A\r\n10\r\ny\r\nd\r\nFF\r\nn\r\n"},
    {"end_of_input_at_choice", ""},
    {"end_of_input_after_wrong_choice", "Z"},
    {"end_of_input_at_number", "A\n \t\r\n"},
    {"end_of_input_at_answer", "A\n10"},
    {"end_of_input_after_wrong_answer", "B\n1\nq"},
};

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

class Transcript : public testing::TestWithParam<Session> {};

TEST_P(Transcript, MatchesByteForByte) {
  const ProgramRun run = run_program(program_command(), GetParam().input);
  EXPECT_EQ(with_line_feeds(run.output), transcript(GetParam().name));
  EXPECT_EQ(run.errors, "");
  EXPECT_EQ(run.status, 0);
}

TEST_P(Transcript, SameWhenInputArrivesOneByteAtATime) {
  const ProgramRun run = run_program(program_command(), GetParam().input, 1);
  EXPECT_EQ(with_line_feeds(run.output), transcript(GetParam().name));
  EXPECT_EQ(run.status, 0);
}

INSTANTIATE_TEST_SUITE_P(Sessions, Transcript, testing::ValuesIn(sessions),
                         [](const testing::TestParamInfo<Session>& param_info) {
                           return std::string(param_info.param.name);
                         });

}  // namespace
