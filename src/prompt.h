#pragma once

#include <cstddef>
#include <string_view>

// Every read of standard input goes through here, with the prompt that asks for it, and so does
// every line that the dialogue writes. Whatever has been written is handed to the system before
// every read that may wait, which is every read of an empty input buffer unless the buffer can
// promise otherwise: a user always sees the question, while a scripted session whose answers
// are already there pays a write for a prompt only where the buffer has run dry. No exception
// from the stream buffers escapes; how a question went unanswered is left in the streams' states:
// - input ended: std::cin has eofbit and failbit;
// - a read failed: std::cin has badbit and failbit;
// - standard output failed: std::cout is failed, and nothing more is read.

/// Writes `prompt` without a line end and reads the next non-blank character into `answer`.
/// False, with `answer` unchanged, when there is none.
bool ask_character(const char* prompt, char& answer);

/// Writes `prompt` without a line end and reads the next blank-delimited token, as
/// `std::cin >> text` does. Returns its whole length; only the first `capacity` characters are
/// stored, the rest are consumed and dropped. Returns 0 when there is no token, and when a read
/// or a write failed before the token ended: a token cut short is no token.
std::size_t ask_token(const char* prompt, char* buffer, std::size_t capacity);

/// Writes `text` and a line end to standard output and hands them to the system, as
/// `std::cout << text << std::endl` does, but straight to the stream's buffer: every line of the
/// dialogue is written this way, and the stream's own formatting would cost more than the write.
/// A write that fails fails std::cout; once it has failed, nothing more is written.
void write_line(std::string_view text);
