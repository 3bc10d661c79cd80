#include "radix/dialogue_io.h"

#include <iostream>
#include <istream>
#include <locale>
#include <streambuf>

namespace {

using traits = std::char_traits<char>;

bool is_blank(const std::ctype<char>& ctype, int c) {
  return ctype.is(std::ctype_base::space, traits::to_char_type(c));
}

// True when the next non-blank byte of standard input can be read without waiting. The blanks
// before it are dropped, as the read that follows would drop them: a line end left behind by the
// previous answer is no answer to this prompt.
bool answer_is_waiting() {
  std::streambuf* in = std::cin.rdbuf();
  const auto& ctype = std::use_facet<std::ctype<char>>(std::cin.getloc());
  while (in->in_avail() > 0) {
    if (!is_blank(ctype, in->sgetc())) return true;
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
  const auto& ctype = std::use_facet<std::ctype<char>>(std::cin.getloc());
  std::size_t length = 0;
  for (int c = in->sgetc();; c = in->snextc()) {
    if (traits::eq_int_type(c, traits::eof())) {
      std::cin.setstate(std::ios_base::eofbit);
      break;
    }
    if (is_blank(ctype, c)) break;
    if (length < capacity) buffer[length] = traits::to_char_type(c);
    ++length;
  }
  return length;
}
