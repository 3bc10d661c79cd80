#pragma once

#include <cstddef>

#include "radix/result_line.h"

// The working of a conversion, as it is done on a classroom's board: repeated division with the
// remainders read from the bottom up, the sum of each digit times a power of its base, and
// binary digits written three or four to an octal or hexadecimal digit. It is plain ASCII, so
// that every console shows it, and no line is wider than a phone held upright shows.

/// The most characters that a line of the working holds.
inline constexpr std::size_t working_width = 46;

/// Writes how `value`, typed in base `from` with `typed_zeros` zeros in front of its digits, is
/// written in base `to` (two of 2, 8, 10 and 16, not the same): a heading, "Langkah desimal ke
/// biner:", a line on the typed zeros where there were any, the working, and last the answer
/// with its bases, "Jadi 6(10) = 110(2)", whose right side is what the result line for `to`
/// shows. Every line is ended with a line end; nothing is written once standard output has failed.
void write_working(Value value, std::size_t typed_zeros, int from, int to);
