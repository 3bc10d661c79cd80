// The working that --langkah writes, read back from the built program's output and checked by
// the rules of arithmetic, not by writing it again: every division holds and goes down to a
// quotient of 0 in exact columns, every sum adds up and breaks a line only where its next term
// would not fit, a letter digit is written as it stands before its value, every group of binary
// digits is whole and is the digit under it, zeros typed in front are counted, every line fits a
// phone's 46 columns, and every working ends with the typed number equal to the result line
// above it, with their bases. And the option adds the working and changes nothing else.

#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <limits>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "expected_text.h"
#include "run_program.h"

namespace {

constexpr std::size_t phone_columns = 46;
constexpr std::uint64_t largest_value = std::numeric_limits<std::int32_t>::max();

/// The digit of `value` in any of the four bases, or '?' where no one digit writes it, as a
/// working that has gone wrong may ask for.
char digit_symbol(std::uint64_t value) { return value < 16 ? "0123456789ABCDEF"[value] : '?'; }

/// The binary digits to one digit of `base`: 3 for octal, 4 for hexadecimal.
std::size_t bits_of(int base) { return base == 8 ? 3 : 4; }

std::uint64_t number(const std::string& text, int base = 10) {
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  EXPECT_TRUE(error == std::errc() && end == text.data() + text.size()) << '"' << text << '"';
  return value;
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

/// A row of digits split at its spaces: each piece and the column just past its end.
struct Piece {
  std::string text;
  std::size_t end;
};

std::vector<Piece> pieces_of(const std::string& line) {
  std::vector<Piece> pieces;
  for (std::size_t start = 0; start < line.size();) {
    if (line[start] == ' ') {
      ++start;
      continue;
    }
    const std::size_t end = std::min(line.find(' ', start), line.size());
    pieces.push_back({line.substr(start, end - start), end});
    start = end;
  }
  return pieces;
}

/// Reads one working's lines, in order, failing the test where a line is not what it must be.
class Reader {
 public:
  explicit Reader(std::vector<std::string> lines) : lines_(std::move(lines)) {}

  bool done() const { return next_ == lines_.size(); }
  const std::string& peek() const { return lines_.at(next_); }
  std::string take() {
    EXPECT_FALSE(done()) << "the working ends too soon";
    return done() ? std::string() : lines_[next_++];
  }
  void expect(const std::string& line) { EXPECT_EQ(take(), line); }

 private:
  std::vector<std::string> lines_;
  std::size_t next_ = 0;
};

/// Repeated division of `value` by `to`, down to a quotient of 0, each dividend and each quotient
/// at the right of a column as wide as its first; the remainders, read upwards, are returned.
std::string check_division(Reader& working, std::uint64_t value, int to) {
  const std::regex division(R"(( *)(\d+) : (\d+) = ( *)(\d+) sisa (\d+)(?: \(([0-9A-F])\))?)");
  const std::size_t dividend_width = in_base(value, 10).size();
  const std::size_t quotient_width = in_base(value / static_cast<std::uint64_t>(to), 10).size();
  std::uint64_t dividend = value;
  std::string digits;
  for (;;) {
    const std::string line = working.take();
    std::smatch match;
    EXPECT_TRUE(std::regex_match(line, match, division)) << line;
    if (match.empty()) return digits;
    const std::uint64_t quotient = number(match[5]);
    const std::uint64_t remainder = number(match[6]);
    EXPECT_EQ(number(match[2]), dividend) << line;
    EXPECT_EQ(number(match[3]), static_cast<std::uint64_t>(to)) << line;
    EXPECT_EQ(quotient * static_cast<std::uint64_t>(to) + remainder, dividend) << line;
    EXPECT_LT(remainder, static_cast<std::uint64_t>(to)) << line;
    // A remainder of 10 to 15 is also shown as its digit, and only such a remainder.
    EXPECT_EQ(match[7].matched, remainder >= 10) << line;
    if (match[7].matched) {
      EXPECT_EQ(match[7].str()[0], digit_symbol(remainder)) << line;
    }
    // Ones under ones, and no column wider than its widest number.
    EXPECT_EQ(match[1].length() + match[2].length(), dividend_width) << line;
    EXPECT_EQ(match[4].length() + match[5].length(), quotient_width) << line;
    digits.insert(digits.begin(), digit_symbol(remainder));
    dividend = quotient;
    if (quotient == 0) break;
  }
  working.expect("Sisa dibaca dari bawah ke atas.");
  return digits;
}

/// Reads a sum that goes on over lines, the first beginning "= " and the rest "+ "; its terms.
/// A line is broken only where its next term would not fit on it.
std::vector<std::string> read_sum(Reader& working) {
  std::string line = working.take();
  EXPECT_EQ(line.substr(0, 2), "= ") << line;
  std::string sum = line.substr(2);
  while (!working.done() && working.peek().substr(0, 2) == "+ ") {
    const std::string next = working.take();
    const std::size_t next_term = std::min(next.find(" + ", 2), next.size()) - 2;
    EXPECT_GT(line.size() + 3 + next_term, phone_columns) << line << "\n" << next;
    sum += " " + next;
    line = next;
  }
  std::vector<std::string> terms;
  for (std::size_t start = 0;;) {
    const std::size_t plus = sum.find(" + ", start);
    terms.push_back(sum.substr(start, plus - start));
    if (plus == std::string::npos) return terms;
    start = plus + 3;
  }
}

/// The digits of `value` in `from`, each times `from` to the power of its place: first with the
/// digits as they stand where one is a letter, then with their values; then the value of each
/// term, then their total, which is returned.
std::string check_sum(Reader& working, std::uint64_t value, int from) {
  const std::string digits = working.take();
  EXPECT_EQ(digits, in_base(value, from));
  const bool has_letter = digits.find_first_of("ABCDEF") != std::string::npos;

  if (has_letter) {
    const std::vector<std::string> as_typed = read_sum(working);
    EXPECT_EQ(as_typed.size(), digits.size());
    const std::regex term_form(R"(([0-9A-F])x(\d+)\^(\d+))");
    for (std::size_t j = 0; j < as_typed.size() && j < digits.size(); ++j) {
      std::smatch match;
      EXPECT_TRUE(std::regex_match(as_typed[j], match, term_form)) << as_typed[j];
      if (match.empty()) continue;
      EXPECT_EQ(match[1].str(), digits.substr(j, 1)) << as_typed[j];
      EXPECT_EQ(number(match[2]), static_cast<std::uint64_t>(from)) << as_typed[j];
      EXPECT_EQ(number(match[3]), digits.size() - 1 - j) << as_typed[j];
    }
  }

  const std::vector<std::string> terms = read_sum(working);
  EXPECT_EQ(terms.size(), digits.size());
  if (terms.size() != digits.size()) return "";
  const std::regex term_form(R"((\d+)x(\d+)\^(\d+))");
  std::vector<std::uint64_t> expected_products;
  for (std::size_t j = 0; j < terms.size(); ++j) {
    std::smatch match;
    EXPECT_TRUE(std::regex_match(terms[j], match, term_form)) << terms[j];
    if (match.empty()) return "";
    // A letter's value is the letter's place among the digit symbols.
    const std::uint64_t digit = number(match[1]);
    const std::uint64_t place = number(match[3]);
    EXPECT_EQ(digit, number(digits.substr(j, 1), from)) << terms[j];
    EXPECT_EQ(number(match[2]), static_cast<std::uint64_t>(from)) << terms[j];
    EXPECT_EQ(place, digits.size() - 1 - j) << terms[j];
    std::uint64_t power = 1;
    for (std::uint64_t k = 0; k < place; ++k) power *= static_cast<std::uint64_t>(from);
    expected_products.push_back(digit * power);
  }

  std::uint64_t total = 0;
  const std::vector<std::string> products = read_sum(working);
  EXPECT_EQ(products.size(), expected_products.size());
  for (std::size_t j = 0; j < products.size() && j < expected_products.size(); ++j) {
    EXPECT_EQ(number(products[j]), expected_products[j]) << products[j];
    total += number(products[j]);
  }
  EXPECT_EQ(total, value);
  // One term is the value already; more are added up.
  if (terms.size() > 1) working.expect("= " + std::to_string(total));
  return std::to_string(total);
}

/// A row of binary digits in groups of `size`, and the row of the digits they make, each ending
/// in the column where its group ends. The digits, read left to right.
std::string check_groups(const std::string& bits_row, const std::string& digit_row,
                         std::size_t size) {
  const std::vector<Piece> groups = pieces_of(bits_row);
  const std::vector<Piece> digits = pieces_of(digit_row);
  EXPECT_EQ(digits.size(), groups.size()) << bits_row << "\n" << digit_row;
  std::string read;
  for (std::size_t i = 0; i < groups.size() && i < digits.size(); ++i) {
    const std::string& group = groups[i].text;
    EXPECT_EQ(group.size(), size) << bits_row;
    EXPECT_EQ(digits[i].end, groups[i].end) << bits_row << "\n" << digit_row;
    EXPECT_EQ(digits[i].text.size(), 1U) << digit_row;
    EXPECT_EQ(digit_symbol(number(group, 2)), digits[i].text[0]) << group;
    read += digits[i].text;
  }
  return read;
}

std::string without_leading_zeros(const std::string& digits) {
  const std::size_t first = digits.find_first_not_of('0');
  return first == std::string::npos ? "0" : digits.substr(first);
}

/// Each digit of `value` in `from` (8 or 16) written as its binary digits, under it. The binary
/// digits that it gives, without leading zeros.
std::string check_expansion(Reader& working, std::uint64_t value, int from) {
  const std::size_t size = bits_of(from);
  working.expect(std::string("Tiap digit ") + texts_of(from).name + " menjadi " +
                 std::to_string(size) + " digit biner:");
  const std::string digit_row = working.take();
  const std::string bits_row = working.take();
  EXPECT_EQ(check_groups(bits_row, digit_row, size), in_base(value, from));
  std::string bits;
  for (const Piece& group : pieces_of(bits_row)) bits += group.text;
  if (bits.size() > 1 && bits[0] == '0') working.expect("Nol di depan dibuang.");
  return without_leading_zeros(bits);
}

/// `bits` grouped from the right into digits of `to` (8 or 16), the leftmost group filled up with
/// zeros in front, which a line then counts; the digits.
std::string check_grouping(Reader& working, const std::string& bits, int to) {
  const std::size_t size = bits_of(to);
  working.expect("Kelompokkan per " + std::to_string(size) + " digit dari kanan:");
  const std::string bits_row = working.take();
  const std::string digit_row = working.take();
  std::string grouped;
  for (const Piece& group : pieces_of(bits_row)) grouped += group.text;
  const std::size_t padding = (size - bits.size() % size) % size;
  EXPECT_EQ(grouped, std::string(padding, '0') + bits);
  if (padding > 0) {
    working.expect("Ditambah " + std::to_string(padding) + " nol di depan; nilainya tetap.");
  }
  return without_leading_zeros(check_groups(bits_row, digit_row, size));
}

/// The working's last line, or two where one cannot hold it: the number as typed, without its
/// zeros in front, equal to the result, each with its base.
void check_answer(Reader& working, const std::string& typed, int from, const std::string& result,
                  int to) {
  const std::string left =
      "Jadi " + without_leading_zeros(typed) + "(" + std::to_string(from) + ")";
  const std::string right = "= " + result + "(" + std::to_string(to) + ")";
  if (left.size() + 1 + right.size() <= phone_columns) {
    working.expect(left + " " + right);
  } else {
    working.expect(left);
    working.expect(right);
  }
}

/// One working, from its heading to its last line: how `typed`, a number in `from`, is written in
/// `to`, where the result line shows `result`.
void check_working(const std::vector<std::string>& lines, const std::string& typed, int from,
                   int to, const std::string& result) {
  SCOPED_TRACE(std::string(texts_of(from).name) + " " + typed + " ke " + texts_of(to).name);
  for (const std::string& line : lines) EXPECT_LE(line.size(), phone_columns) << line;
  const std::uint64_t value = number(typed, from);

  Reader working(lines);
  const bool through_binary = from != 10 && to != 10 && from != 2 && to != 2;
  working.expect(std::string("Langkah ") + texts_of(from).name + " ke " + texts_of(to).name +
                 (through_binary ? " (lewat biner)" : "") + ":");
  // The zeros typed in front, and only those, are counted once, before the working.
  const std::size_t typed_zeros = typed.size() - without_leading_zeros(typed).size();
  if (typed_zeros > 0) {
    working.expect("Ada " + std::to_string(typed_zeros) +
                   " nol di depan; dibuang, nilainya tetap.");
  }
  std::string digits;
  if (from == 10) {
    digits = check_division(working, value, to);
  } else if (to == 10) {
    digits = check_sum(working, value, from);
  } else {
    digits = in_base(value, 2);
    if (from != 2) digits = check_expansion(working, value, from);
    EXPECT_EQ(digits, in_base(value, 2));
    if (to != 2) digits = check_grouping(working, digits, to);
  }
  EXPECT_EQ(digits, result);
  check_answer(working, typed, from, result, to);
  EXPECT_TRUE(working.done()) << "more after the working's end: " << working.peek();
}

/// The values checked in every direction: the small ones, every change in the number of digits
/// of every base, the largest, one whose sum of products is exactly a line wide in binary
/// (1011110000), and others from a generator of fixed seed.
std::vector<std::uint64_t> values_to_check() {
  std::vector<std::uint64_t> values;
  for (std::uint64_t v = 0; v <= 300; ++v) values.push_back(v);
  for (const int base : bases) {
    const auto step = static_cast<std::uint64_t>(base);
    for (std::uint64_t power = step; power <= largest_value; power *= step) {
      values.push_back(power - 1);
      values.push_back(power);
    }
  }
  values.push_back(largest_value);
  values.push_back(0b1011110000);
  values.push_back(0);  // typed as zeros alone, the last of which is the number
  std::mt19937 generator(20261220);
  std::uniform_int_distribution<std::uint64_t> any(0, largest_value);
  for (int i = 0; i < 500; ++i) values.push_back(any(generator));
  return values;
}

/// How the `i`th value is typed in `base`: every fifth, and a 0 but the first, with one to three
/// zeros in front.
std::string typed_form(std::uint64_t value, int base, std::size_t i) {
  const std::size_t zeros = i % 5 == 4 || (value == 0 && i > 0) ? i / 5 % 3 + 1 : 0;
  return std::string(zeros, '0') + in_base(value, base);
}

/// The digits of the result line for `base` in `results`.
std::string result_of(const std::string& results, int base) {
  const std::string label = label_of(base);
  const std::size_t at = results.find(label);
  if (at == std::string::npos) return "";
  const std::size_t from = at + label.size();
  return results.substr(from, results.find('\n', from) - from);
}

TEST(Working, EveryStepHoldsInEveryDirection) {
  const std::vector<std::uint64_t> values = values_to_check();
  for (const Direction& direction : directions) {
    std::string input;
    for (std::size_t i = 0; i < values.size(); ++i) {
      input += std::string(1, direction.choice) + "\n" + typed_form(values[i], direction.base, i) +
               "\ny\n";
    }
    const ProgramRun run = run_program({TARVELIMO_PROGRAM, "--langkah"}, input + "n\n");
    ASSERT_EQ(run.status, 0);

    // Each conversion's output ends with the question, and holds its three result lines, then
    // for each result an empty line and its working, then the loop's own empty line.
    const std::string question = "Ingin coba lagi (Y/N) ? ";
    std::size_t start = 0;
    for (std::size_t i = 0; i < values.size(); ++i) {
      const std::uint64_t value = values[i];
      const std::size_t end = run.output.find(question, start);
      ASSERT_NE(end, std::string::npos);
      const std::string conversion = run.output.substr(start, end - start);
      start = end + question.size();
      const std::string results = result_lines(value, direction.base);
      const std::size_t found = conversion.find(results);
      ASSERT_NE(found, std::string::npos) << conversion;

      std::vector<std::string> lines = lines_of(conversion.substr(found + results.size()));
      ASSERT_FALSE(lines.empty());
      EXPECT_EQ(lines.back(), "");
      lines.pop_back();
      std::size_t line = 0;
      for (const int target : bases) {
        if (target == direction.base) continue;
        ASSERT_LT(line, lines.size());
        EXPECT_EQ(lines[line++], "");
        std::vector<std::string> working;
        while (line < lines.size() && !lines[line].empty()) working.push_back(lines[line++]);
        check_working(working, typed_form(value, direction.base, i), direction.base, target,
                      result_of(conversion.substr(found), target));
      }
      EXPECT_EQ(line, lines.size());
    }
  }
}

/// `output` without the working: every run of an empty line and the lines up to the next empty
/// one, starting "Langkah ", that follows a result line.
std::string without_working(const std::string& output) {
  const std::vector<std::string> lines = lines_of(output);
  std::string kept;
  bool after_result = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (after_result && lines[i].empty() && i + 1 < lines.size() &&
        lines[i + 1].rfind("Langkah ", 0) == 0) {
      while (i + 1 < lines.size() && !lines[i + 1].empty()) ++i;
      continue;
    }
    after_result =
        lines[i].find(": Hasil ") != std::string::npos || lines[i].rfind("Hasil ", 0) == 0;
    kept += lines[i] + "\n";
  }
  // A last line without its line end, as where input ends at a prompt, keeps none.
  if (!output.empty() && output.back() != '\n') kept.pop_back();
  return kept;
}

TEST(Working, TheOptionAddsTheWorkingAndChangesNothingElse) {
  for (const std::string& name : session_names()) {
    if (!session_arguments(name).empty()) continue;
    const ProgramRun run = run_program({TARVELIMO_PROGRAM, "--langkah"}, session_input(name));
    EXPECT_EQ(without_working(run.output), transcript(name)) << name;
    EXPECT_EQ(run.errors, "") << name;
    EXPECT_EQ(run.status, 0) << name;
  }
}

}  // namespace
