#pragma once

#include <cstddef>

#include "radix/result_line.h"

// The four number entries of the menu. Each writes its prompt, reads one token from standard
// input and writes the number in the other three bases, or the message that says why it cannot.
// When no token can be read (input is over, or a read or a write failed) nothing more is
// written, and the streams' states tell the menu loop why (see prompt.h).

/// Reads a number in base 2 and writes it in bases 8, 10 and 16.
void enter_binary();

/// Reads a number in base 8 and writes it in bases 2, 10 and 16.
void enter_octal();

/// Reads a number in base 10 and writes it in bases 2, 8 and 16.
void enter_decimal();

/// Reads a number in base 16 and writes it in bases 2, 8 and 10.
void enter_hexadecimal();

/// Whether, from now on, every number's result lines are followed by its working: how each of the
/// three results is reached, as a class works it on the board (see working.h). Off at start.
void show_working(bool shown);

/// The longest token that an entry keeps: the 99 characters that a buffer of 100 with its
/// terminating NUL always held, which leading zeros aside is far more than the 31 binary digits
/// of the largest Value. A longer token is still read whole, and refused.
inline constexpr std::size_t max_token_length = 99;

/// What a token read by an entry stands for in a base, by the entries' rules: only the digits of
/// that base (0 to 9, upper-case A to F), any zeros in front, at most max_token_length of them.
struct Reading {
  enum Kind { number, invalid, too_large } kind;
  Value value;  ///< the number, where kind is number
};

/// Reads `text`, the first min(`length`, max_token_length) characters of a token of `length`,
/// as a number in `base`: an invalid character outweighs a value that is too large.
Reading read_number(const char* text, std::size_t length, int base);
