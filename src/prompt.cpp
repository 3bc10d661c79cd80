#include "prompt.h"

#include <iostream>
#include <streambuf>

namespace {

using traits = std::char_traits<char>;

bool is_end(int c) { return traits::eq_int_type(c, traits::eof()); }

// The blanks of the classic locale, the only one the program's streams use; asking the locale
// for each byte would cost more than the rest of the read.
bool is_blank(int c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

/// The next byte of standard input, left in place, or the end when there is none: input is over
/// (std::cin eof), a read failed (std::cin bad), or standard output failed while the program was
/// about to wait. A byte that peek returned can be taken with sbumpc, which then never reads.
int peek() {
  // Input that has ended stays ended: on a terminal another read would wait for the user again.
  if (!std::cin.good()) return traits::eof();
  std::streambuf* in = std::cin.rdbuf();
  try {
    // Nothing buffered that the buffer can promise without a read: the read may wait.
    if (in->in_avail() <= 0 && !std::cout.flush()) return traits::eof();
    const int c = in->sgetc();
    // A buffer that cannot throw reports a failed read by setting badbit itself (the program's
    // own buffer does, where no memory may be left for an exception); that end is no end of input.
    if (is_end(c) && !std::cin.bad()) std::cin.setstate(std::ios_base::eofbit);
    return c;
  } catch (...) {
    // A buffer may throw when a read fails, as a file buffer does when read(2) fails.
    std::cin.setstate(std::ios_base::badbit);
    return traits::eof();
  }
}

/// Drops blanks until a non-blank byte is next; false when there is none.
bool skip_blanks() {
  for (int c = peek(); !is_end(c); c = peek()) {
    if (!is_blank(c)) return true;
    std::cin.rdbuf()->sbumpc();
  }
  return false;
}

/// Marks the question unanswered on the input side, as a failed extraction would, unless it was
/// output that failed.
void no_answer() {
  if (!std::cin.good()) std::cin.setstate(std::ios_base::failbit);
}

/// Hands `text` to standard output's buffer, and `line_end` after it, unless the stream has
/// failed; fails the stream when the buffer cannot take them. False when nothing more can be
/// written.
bool put(std::string_view text, bool line_end) {
  if (!std::cout) return false;
  std::streambuf* out = std::cout.rdbuf();
  const auto length = static_cast<std::streamsize>(text.size());
  try {
    if (out->sputn(text.data(), length) == length &&
        (!line_end || (!is_end(out->sputc('\n')) && out->pubsync() == 0))) {
      return true;
    }
  } catch (...) {
  }
  std::cout.setstate(std::ios_base::badbit);
  return false;
}

/// Writes `prompt` and drops the blanks before the answer; false, the question unanswered, when
/// no answer follows.
bool ask(const char* prompt) {
  if (put(prompt, false) && skip_blanks()) return true;
  no_answer();
  return false;
}

}  // namespace

bool ask_character(const char* prompt, char& answer) {
  if (!ask(prompt)) return false;
  answer = traits::to_char_type(std::cin.rdbuf()->sbumpc());
  return true;
}

std::size_t ask_token(const char* prompt, char* buffer, std::size_t capacity) {
  if (!ask(prompt)) return 0;
  std::size_t length = 0;
  for (int c = peek(); !is_end(c) && !is_blank(c); c = peek()) {
    if (length < capacity) buffer[length] = traits::to_char_type(c);
    ++length;
    std::cin.rdbuf()->sbumpc();
  }
  if (std::cin.bad() || !std::cout) {
    no_answer();
    return 0;
  }
  return length;
}

void write_line(std::string_view text) { put(text, true); }
