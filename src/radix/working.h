#pragma once

#include <cstddef>

#include "radix/result_line.h"

// The working of a conversion, as it is done on a classroom's board: repeated division with the
// remainders read from the bottom up, the sum of each digit times a power of its base, and
// binary digits written three or four to an octal or hexadecimal digit. It is plain ASCII, so
// that every console shows it, and no line is wider than a phone held upright shows.

/// The most characters that a line of the working holds.
inline constexpr std::size_t working_width = 46;

/// Writes how `value`, typed in base `from`, is written in base `to` (two of 2, 8, 10 and 16,
/// not the same): a heading, "Langkah desimal ke biner:", then the working, down to the result
/// that the result line for `to` shows. Every line is ended with a line end; nothing is written
/// once standard output has failed.
void write_working(Value value, int from, int to);

/// The Indonesian name of `base` (2, 8, 10 or 16) as the working's headings write it: "biner",
/// "oktal", "desimal" or "heksadesimal".
const char* name_of_base(int base);
