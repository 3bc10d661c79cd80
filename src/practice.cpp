#include "practice.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <iostream>

#include "menu.h"
#include "platform.h"
#include "prompt.h"
#include "radix/line.h"
#include "radix/practice_numbers.h"
#include "radix/radix.h"
#include "radix/working.h"

namespace {

/// A direction of the menu, by the letter of its line: the base of the questions' numbers and
/// the three bases that their answers go round, in the order of the line.
struct Direction {
  char letter;
  int from;
  int targets[3];
};

constexpr Direction directions[] = {
    {'A', 10, {2, 8, 16}},
    {'B', 2, {8, 10, 16}},
    {'C', 8, {2, 10, 16}},
    {'D', 16, {2, 8, 10}},
};

/// A size of the questions' numbers: the line that offers it, which begins with the character
/// that picks it, and the bits of the largest.
struct Size {
  const char* line;
  int bits;
};

constexpr Size sizes[] = {
    {"1 = sampai 255 (8 bit)", 8},
    {"2 = sampai 65535 (16 bit)", 16},
    {"3 = sampai 2147483647 (31 bit)", 31},
};

/// A number of questions: the line that offers it, and the number. The first is the usual set.
struct Count {
  const char* line;
  std::size_t questions;
};

constexpr Count counts[] = {
    {"1 = 10 soal", 10},
    {"2 = 5 soal", 5},
    {"3 = 20 soal", max_practice_questions},
};

// The set being asked: its numbers, and the answer that was typed last.
Value set_numbers[max_practice_questions];
char answer_text[max_token_length];

/// Asks `prompt` after `show` has written the choices, until the answer is the letter of one of
/// `items` (in either case), and sets `index` to it; a wrong answer gets the wrong-code screen.
/// False when there is no answer.
template <typename Item, std::size_t n>
bool choose(void (*show)(), const Item (&items)[n], char (*letter)(const Item&), const char* prompt,
            std::size_t& index) {
  for (;;) {
    show();
    char answer = 0;
    if (!ask_choice(prompt, answer)) return false;
    for (std::size_t i = 0; i < n; ++i) {
      if (letter(items[i]) == to_upper(answer)) {
        index = i;
        return true;
      }
    }
    report_wrong_code();
  }
}

void show_practice_menu() {
  write_line("Latihan Tarvelimo");
  write_line("Latihan mengubah bilangan: jawaban diperiksa.");
  show_directions();
  write_line("");
}

void show_sizes() {
  write_line("Ukuran bilangan:");
  for (const Size& size : sizes) write_line(size.line);
  write_line("");
}

void show_counts() {
  write_line("Banyak soal:");
  for (const Count& count : counts) write_line(count.line);
  write_line("");
}

char direction_letter(const Direction& direction) { return direction.letter; }
char size_letter(const Size& size) { return size.line[0]; }
char count_letter(const Count& count) { return count.line[0]; }

/// A code at random, for a set without one: from the clocks, mixed by the set's own generator.
int random_code() {
  const auto now = std::chrono::system_clock::now().time_since_epoch().count();
  const auto since = std::chrono::steady_clock::now().time_since_epoch().count();
  auto state = static_cast<std::uint64_t>(now) ^ (static_cast<std::uint64_t>(since) << 17U);
  return static_cast<int>(next_practice_draw(state) % (max_practice_code + 1));
}

enum class Verdict { right, wrong, unanswered };

/// Asks question `number` of `count`: `value`, written in base `from`, to be written in base
/// `to`. Asks again after an answer that is no number in base `to`.
Verdict ask_question(std::size_t number, std::size_t count, Value value, int from, int to) {
  Line heading;
  Line piece;
  heading.add("Soal ").add(Digits(static_cast<Value>(number), 10)).add(" dari ");
  heading.add(Digits(static_cast<Value>(count), 10)).add(": ubah");
  heading.add_piece(piece.add(Digits(value, from)).add(" (").add(name_of_base(from)).add(")"));
  Line target;
  heading.add_piece(target.add("ke ").add(name_of_base(to)));
  heading.write();
  for (;;) {
    const std::size_t length = ask_token("Jawaban : ", answer_text, max_token_length);
    if (length == 0) return Verdict::unanswered;
    // Students write hexadecimal letters in either case.
    for (std::size_t i = 0; i < length && i < max_token_length; ++i) {
      answer_text[i] = to_upper(answer_text[i]);
    }
    const Reading reading = read_number(answer_text, length, to);
    if (reading.kind == Reading::invalid) {
      Line refusal;
      refusal.add("Bukan bilangan ").add(name_of_base(to)).add(", coba lagi.").write();
      continue;
    }
    // The answer as a result line writes it, under a label short enough that the longest, 31
    // binary digits, fits the line.
    if (reading.kind == Reading::number && reading.value == value) {
      print_labelled("Benar! ", value, to);
      return Verdict::right;
    }
    write_line("Belum tepat.");
    print_labelled("Yang benar: ", value, to);
    write_line("");
    write_working(value, 0, from, to);
    return Verdict::wrong;
  }
}

/// One set: the choices, the code, the questions and the score. False when the dialogue cannot
/// go on.
bool run_set(int code) {
  std::size_t direction_index = 0;
  std::size_t size_index = 0;
  std::size_t count_index = 0;
  if (!choose(show_practice_menu, directions, direction_letter, choice_prompt, direction_index) ||
      !choose(show_sizes, sizes, size_letter, "Masukkan ukuran : ", size_index) ||
      !choose(show_counts, counts, count_letter, "Masukkan banyak soal : ", count_index)) {
    return false;
  }
  const Direction& direction = directions[direction_index];
  const std::size_t count = counts[count_index].questions;
  practice_numbers(code, sizes[size_index].bits, set_numbers, count);

  Line code_line;
  code_line.add("Kode soal: ").add_right(Digits(code, 10), 4, '0').write();
  write_line("");

  std::size_t right = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const Verdict verdict =
        ask_question(i + 1, count, set_numbers[i], direction.from, direction.targets[i % 3]);
    if (verdict == Verdict::unanswered) {
      write_line("");
      return false;
    }
    if (verdict == Verdict::right) ++right;
    write_line("");
  }
  Line score;
  score.add("Nilai: ").add(Digits(static_cast<Value>(right), 10)).add(" dari ");
  score.add(Digits(static_cast<Value>(count), 10)).add(" benar").write();
  write_line("");
  return static_cast<bool>(std::cout);
}

}  // namespace

bool read_practice_code(const char* text, int& code) {
  int value = 0;
  std::size_t length = 0;
  for (; text[length] != '\0'; ++length) {
    if (length == 4 || text[length] < '0' || text[length] > '9') return false;
    value = value * 10 + (text[length] - '0');
  }
  if (length == 0) return false;
  code = value;
  return true;
}

void run_practice_loop(int code) {
  do {
    if (!run_set(code == random_practice_code ? random_code() : code)) return;
  } while (ask_try_again());
}
