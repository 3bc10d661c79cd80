#pragma once

// What the program must write, as its tests, fuzzer and benchmarks expect it: the texts
// themselves, and numbers written by std::to_chars, which shares no code with the program.

#include <cctype>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>

/// The bases, in the order of the result lines.
inline constexpr int bases[] = {2, 8, 10, 16};

/// The menu's directions: the letter that picks each, and the base that it reads.
struct Direction {
  char choice;
  int base;
};

inline constexpr Direction directions[] = {{'A', 10}, {'B', 2}, {'C', 8}, {'D', 16}};

/// What the program says of a base, and so of its prompt and its result line.
struct BaseText {
  int base;
  const char* name;    ///< as a working's heading names it
  const char* prompt;  ///< of the entry in this base
  const char* label;   ///< of a result line in this base
};

inline constexpr BaseText base_texts[] = {
    {2, "biner", "Masukkan bilangan biner        : ", "Hasil biner        : "},
    {8, "oktal", "Masukkan bilangan oktal        : ", "Hasil oktal        : "},
    {10, "desimal", "Masukkan bilangan desimal      : ", "Hasil desimal      : "},
    {16, "heksadesimal", "Masukkan bilangan heksadesimal : ", "Hasil heksadesimal : "},
};

/// The texts of `base`; a base that is none of the four is a fault of the test, which stops.
inline const BaseText& texts_of(int base) {
  for (const BaseText& texts : base_texts) {
    if (texts.base == base) return texts;
  }
  std::fprintf(stderr, "expected_text.h: no base %d\n", base);
  std::abort();
}

/// The prompt of the entry for `base`.
inline const char* prompt_of(int base) { return texts_of(base).prompt; }

/// The label of a result line in `base`.
inline const char* label_of(int base) { return texts_of(base).label; }

/// The line that the program writes to standard error when its input cannot be read.
inline const std::string read_error = "tarvelimo: tidak dapat membaca masukan standar\n";

/// The line that the program writes to standard error when its output cannot be written.
inline const std::string write_error = "tarvelimo: tidak dapat menulis ke keluaran standar\n";

/// `value` in `base`, with upper-case hexadecimal digits.
inline std::string in_base(std::uint64_t value, int base) {
  char digits[64];
  const auto result = std::to_chars(std::begin(digits), std::end(digits), value, base);
  std::string text(digits, result.ptr);
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

/// The three result lines for `value` typed in `source_base`.
inline std::string result_lines(std::uint64_t value, int source_base) {
  std::string lines;
  for (const int target : bases) {
    if (target != source_base) lines += label_of(target) + in_base(value, target) + "\n";
  }
  return lines;
}
