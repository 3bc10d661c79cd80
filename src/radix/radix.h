#pragma once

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
