#pragma once

// What the program must write, as its tests, fuzzer and benchmarks expect it: the texts
// themselves, and numbers written by std::to_chars, which shares no code with the program.

#include <cctype>
#include <charconv>
#include <cstdint>
#include <iterator>
#include <string>

/// The prompt of the entry for `base`.
inline const char* prompt_of(int base) {
  switch (base) {
    case 2:
      return "Masukkan bilangan biner        : ";
    case 8:
      return "Masukkan bilangan oktal        : ";
    case 10:
      return "Masukkan bilangan desimal      : ";
    default:
      return "Masukkan bilangan heksadesimal : ";
  }
}

/// The label of a result line in `base`.
inline const char* label_of(int base) {
  switch (base) {
    case 2:
      return "Hasil biner        : ";
    case 8:
      return "Hasil oktal        : ";
    case 10:
      return "Hasil desimal      : ";
    default:
      return "Hasil heksadesimal : ";
  }
}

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
  for (const int target : {2, 8, 10, 16}) {
    if (target != source_base) lines += label_of(target) + in_base(value, target) + "\n";
  }
  return lines;
}
