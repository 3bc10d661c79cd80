#pragma once

// The digits of every base the program writes and reads: 0 to 9, then the upper-case A to F.

/// The digit symbols, each at the index of its value.
inline constexpr char digit_symbols[] = "0123456789ABCDEF";

/// The value of a digit character, or -1: only 0 to 9 and the upper-case A to F are digits.
inline int digit_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
