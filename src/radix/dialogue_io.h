#pragma once

#include <cstddef>

// The two halves of every question the program asks: the prompt on standard output and the
// answer on standard input.

/// Writes a prompt without a line end. It is flushed at once unless the answer is already waiting
/// in standard input, so a user always sees it while a scripted session pays no write for it.
void write_prompt(const char* prompt);

/// Reads the next blank-delimited token from standard input, as `std::cin >> text` does, and
/// returns its whole length; only the first `capacity` characters are stored, the rest are
/// consumed and dropped. Returns 0, with std::cin failed, when input ends before a token.
std::size_t read_token(char* buffer, std::size_t capacity);
