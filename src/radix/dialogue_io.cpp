#include "radix/dialogue_io.h"

#include <iostream>
#include <istream>
#include <streambuf>

namespace {

using traits = std::char_traits<char>;

// The blanks of the classic locale, the only one the program's streams use; asking the locale
// for each byte would cost more than the rest of the read.
bool is_blank(int c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// True when the next non-blank byte of standard input can be read without waiting. The blanks
// before it are dropped, as the read that follows would drop them: a line end left behind by the
// previous answer is no answer to this prompt.
bool answer_is_waiting() {
  std::streambuf* in = std::cin.rdbuf();
  while (in->in_avail() > 0) {
    if (!is_blank(in->sgetc())) return true;
    in->sbumpc();
  }
  return false;
}

}  // namespace

void write_prompt(const char* prompt) {
  std::cout << prompt;
  if (!answer_is_waiting()) std::cout.flush();
}

std::size_t read_token(char* buffer, std::size_t capacity) {
  const std::istream::sentry sentry(std::cin);  // skips leading blanks
  if (!sentry) return 0;

  std::streambuf* in = std::cin.rdbuf();
  std::size_t length = 0;
  for (int c = in->sgetc();; c = in->snextc()) {
    if (traits::eq_int_type(c, traits::eof())) {
      std::cin.setstate(std::ios_base::eofbit);
      break;
    }
    if (is_blank(c)) break;
    if (length < capacity) buffer[length] = traits::to_char_type(c);
    ++length;
  }
  return length;
}
