// How the prompts leave the streams when a read fails, whichever way the buffer reports it.

#include <gtest/gtest.h>

#include <iostream>
#include <sstream>
#include <string>

#include "prompt.h"
#include "stream_redirect.h"

namespace {

/// An input buffer that gives `text` and then fails, reporting it as `thrown` says: by throwing,
/// as a file buffer does when read(2) fails, or, as the program's own buffer does, where no
/// memory may be left for an exception, by setting badbit on std::cin and giving the end.
class FailingInput : public std::stringbuf {
 public:
  FailingInput(const std::string& text, bool thrown) : std::stringbuf(text), thrown_(thrown) {}

 protected:
  int_type underflow() override {
    const int_type c = std::stringbuf::underflow();
    if (!traits_type::eq_int_type(c, traits_type::eof())) return c;
    if (thrown_) throw std::ios_base::failure("read failed");
    std::cin.setstate(std::ios_base::badbit);
    return traits_type::eof();
  }

 private:
  bool thrown_;
};

TEST(ReadFailure, IsNoAnswerWithBadbitAndFailbitAndNoEnd) {
  // A token cut short by the failure is no token, where the end of input would end it.
  for (const bool thrown : {true, false}) {
    for (const std::string text : {"", " \n", "12"}) {
      const StreamRedirect streams("");
      FailingInput input(text, thrown);
      std::cin.rdbuf(&input);
      char buffer[4];
      EXPECT_EQ(ask_token("> ", buffer, sizeof buffer), 0U) << '"' << text << '"' << thrown;
      EXPECT_EQ(std::cin.rdstate(), std::ios_base::badbit | std::ios_base::failbit)
          << '"' << text << '"' << thrown;
    }
    const StreamRedirect streams("");
    FailingInput input(" ", thrown);
    std::cin.rdbuf(&input);
    char answer = 'x';
    EXPECT_FALSE(ask_character("> ", answer));
    EXPECT_EQ(answer, 'x');
    EXPECT_EQ(std::cin.rdstate(), std::ios_base::badbit | std::ios_base::failbit) << thrown;
  }
}

}  // namespace
