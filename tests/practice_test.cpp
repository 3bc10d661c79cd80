// The practice, checked by arithmetic rather than by writing it again: for many codes, every
// question of a set is read back from the built program's output, answered rightly, one digit off
// or in another base, and the program's verdict on each answer is checked against the value of
// the question (std::from_chars and std::to_chars, which share no code with the program). A wrong
// answer's working is the working that --langkah writes for the same number; every line fits a
// phone's 46 columns; and a set without a code is the set of the code that it shows.

#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "expected_text.h"
#include "run_program.h"

namespace {

constexpr std::size_t phone_columns = 46;

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

int base_named(const std::string& name) {
  for (const BaseText& texts : base_texts) {
    if (name == texts.name) return texts.base;
  }
  ADD_FAILURE() << "no base named " << name;
  return 10;
}

/// A question as the program asks it, and what was answered and said back.
struct Question {
  std::uint64_t value = 0;
  int from = 0;
  int to = 0;
  std::string text;                  ///< the question, its lines joined by spaces
  std::vector<std::string> replies;  ///< each line after "Jawaban : ", to the next question
};

/// The questions of `output`, read from their text: "Soal I dari N: ubah DIGITS (BASE) ke BASE",
/// over one line or more.
std::vector<Question> questions_of(const std::string& output) {
  static const std::regex question(R"(Soal \d+ dari \d+: ubah ([0-9A-F]+) \((\w+)\) ke (\w+))");
  std::vector<Question> questions;
  const std::vector<std::string> lines = lines_of(output);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].rfind("Soal ", 0) != 0) {
      if (!questions.empty() && lines[i].rfind("Nilai: ", 0) != 0) {
        std::string reply = lines[i];
        if (reply.rfind("Jawaban : ", 0) == 0) reply = reply.substr(10);
        questions.back().replies.push_back(reply);
      }
      if (lines[i].rfind("Nilai: ", 0) == 0) break;
      continue;
    }
    Question q;
    q.text = lines[i];
    while (i + 1 < lines.size() && lines[i + 1].rfind("Jawaban : ", 0) != 0)
      q.text += " " + lines[++i];
    std::smatch parts;
    EXPECT_TRUE(std::regex_match(q.text, parts, question)) << q.text;
    if (parts.empty()) continue;
    q.from = base_named(parts[2]);
    q.to = base_named(parts[3]);
    q.value = std::stoull(parts[1], nullptr, q.from);
    EXPECT_EQ(in_base(q.value, q.from), parts[1].str()) << "not written as a result line writes";
    questions.push_back(q);
  }
  return questions;
}

/// Whether `answer` is a number in `base`: digits of the base alone, in either case; `value` is
/// its value, or the largest std::uint64_t where it is larger.
bool value_of(const std::string& answer, int base, std::uint64_t& value) {
  const char* end = answer.data() + answer.size();
  const auto [ptr, error] = std::from_chars(answer.data(), end, value, base);
  if (error == std::errc::result_out_of_range) value = UINT64_MAX;
  return ptr == end && !answer.empty();
}

char digit_symbols_of(int digit) { return "0123456789ABCDEF"[digit]; }

/// `text` with its last digit one more, round its base: another number in the same base.
std::string one_digit_off(std::string text, int base) {
  char& last = text.back();
  const int digit = last <= '9' ? last - '0' : last - 'A' + 10;
  last = digit_symbols_of((digit + 1) % base);
  return text;
}

/// The block of the working whose heading begins "Langkah FROM ke TO" after `start` in `lines`,
/// to the empty line after it.
std::string working_in(const std::vector<std::string>& lines, std::size_t start, int from, int to) {
  const std::string heading =
      std::string("Langkah ") + texts_of(from).name + " ke " + texts_of(to).name;
  std::string block;
  for (std::size_t i = start; i < lines.size(); ++i) {
    if (block.empty() && lines[i].rfind(heading, 0) != 0) continue;
    if (lines[i].empty()) break;
    block += lines[i] + "\n";
  }
  return block;
}

std::string run_practice(const std::string& code, const std::string& input) {
  const ProgramRun run = run_program({TARVELIMO_PROGRAM, "--latihan=" + code}, input);
  EXPECT_EQ(run.status, 0) << run.errors;
  for (const std::string& line : lines_of(run.output)) {
    // A prompt and the reply after it share a line only where the input is a pipe.
    const std::string shown = line.rfind("Jawaban : ", 0) == 0 ? line.substr(10) : line;
    EXPECT_LE(shown.size(), phone_columns) << '"' << line << '"';
  }
  return run.output;
}

TEST(Practice, VerdictsAgreeWithArithmeticForManyCodes) {
  for (int code = 0; code <= 9999; code += 263) {
    const std::string code_text = std::to_string(code);
    const Direction& direction = directions[code % 4];
    // The three bases of the direction's menu line, in its order.
    std::vector<int> targets;
    for (const int base : bases) {
      if (base != direction.base) targets.push_back(base);
    }
    const std::string choices =
        std::string(1, direction.choice) + "\n" + std::to_string(1 + code % 3) + "\n3\n";
    std::string guesses = choices;
    for (int i = 0; i < 20; ++i) guesses += "0\n";
    const std::vector<Question> asked = questions_of(run_practice(code_text, guesses + "n\n"));
    ASSERT_EQ(asked.size(), 20U) << "code " << code;

    // Each question answered rightly (in lower case and with a zero in front, every other one),
    // one digit off, or with the right answer written in the question's own base; an answer that
    // is no number in its base is followed by the right one.
    std::string answers = choices;
    std::vector<std::string> given;
    for (std::size_t i = 0; i < asked.size(); ++i) {
      const Question& q = asked[i];
      std::string answer = in_base(q.value, q.to);
      if (i % 3 == 1) answer = one_digit_off(answer, q.to);
      if (i % 3 == 2) answer = in_base(q.value, q.from);
      if (i % 6 == 0) {
        answer = "0" + answer;
        for (char& c : answer) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      }
      given.push_back(answer);
      answers += answer + "\n";
      std::uint64_t value = 0;
      if (!value_of(answer, q.to, value)) answers += in_base(q.value, q.to) + "\n";
    }
    const std::string output = run_practice(code_text, answers + "n\n");
    const std::vector<Question> checked = questions_of(output);
    ASSERT_EQ(checked.size(), asked.size()) << "code " << code;

    // The working of every wrong answer, from the converter with --langkah.
    std::string entries;
    for (const Question& q : asked) {
      entries += std::string(1, direction.choice) + "\n" + in_base(q.value, q.from) + "\ny\n";
    }
    const ProgramRun converter = run_program({TARVELIMO_PROGRAM, "--langkah"}, entries + "n\n");
    const std::vector<std::string> converted = lines_of(converter.output);
    std::vector<std::size_t> entry_starts;
    for (std::size_t i = 0; i < converted.size(); ++i) {
      if (converted[i].rfind("Masukkan bilangan ", 0) == 0) entry_starts.push_back(i);
    }
    ASSERT_EQ(entry_starts.size(), asked.size());

    std::size_t right = 0;
    for (std::size_t i = 0; i < checked.size(); ++i) {
      const Question& q = checked[i];
      SCOPED_TRACE("code " + code_text + ": " + q.text + ", answered " + given[i]);
      EXPECT_EQ(q.text, asked[i].text);
      EXPECT_EQ(q.from, direction.base);
      EXPECT_EQ(q.to, targets[i % 3]);
      std::vector<std::string> replies = q.replies;
      std::uint64_t value = 0;
      if (!value_of(given[i], q.to, value)) {
        ASSERT_FALSE(replies.empty());
        EXPECT_EQ(replies[0],
                  std::string("Bukan bilangan ") + texts_of(q.to).name + ", coba lagi.");
        replies.erase(replies.begin());
        value = q.value;
      }
      ASSERT_GE(replies.size(), 1U);
      if (value == q.value) {
        ++right;
        EXPECT_EQ(replies[0], "Benar! " + in_base(q.value, q.to));
        continue;
      }
      ASSERT_GE(replies.size(), 2U);
      EXPECT_EQ(replies[0], "Belum tepat.");
      EXPECT_EQ(replies[1], "Yang benar: " + in_base(q.value, q.to));
      // An empty line, then the working, as --langkah writes it for the same number.
      ASSERT_GE(replies.size(), 4U);
      EXPECT_EQ(replies[2], "");
      std::string working;
      for (std::size_t j = 3; j < replies.size() && !replies[j].empty(); ++j) {
        working += replies[j] + "\n";
      }
      EXPECT_EQ(working, working_in(converted, entry_starts[i], q.from, q.to));
    }
    EXPECT_NE(output.find("Nilai: " + std::to_string(right) + " dari 20 benar\n"),
              std::string::npos)
        << "code " << code;
  }
}

TEST(Practice, SetWithoutACodeIsTheSetOfTheCodeItShows) {
  const std::string input = "d\n2\n2\n1\n2\n3\n4\n5\nn\n";
  const ProgramRun run = run_program({TARVELIMO_PROGRAM, "--latihan"}, input);
  EXPECT_EQ(run.status, 0);
  std::smatch code;
  ASSERT_TRUE(std::regex_search(run.output, code, std::regex("Kode soal: (\\d{4})\n")));
  EXPECT_EQ(run_practice(code[1], input), run.output);
}

}  // namespace
