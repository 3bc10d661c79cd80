#include "prompt.h"

#include <gtest/gtest.h>

#include <iostream>
#include <sstream>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "stream_redirect.h"

namespace {

/// An output buffer that counts its flushes.
class FlushCounter : public std::stringbuf {
 public:
  int flushes = 0;

 protected:
  int sync() override {
    ++flushes;
    return std::stringbuf::sync();
  }
};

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
    if (thrown_) {
      throw std::ios_base::failure("read failed", std::make_error_code(std::errc::io_error));
    }
    std::cin.setstate(std::ios_base::badbit);
    return traits_type::eof();
  }

 private:
  bool thrown_;
};

/// An input buffer that gives its pieces one read at a time, an empty piece being the end of
/// input, as a terminal gives a line, then Ctrl-D, then what is typed after it.
class PiecesInput : public std::streambuf {
 public:
  explicit PiecesInput(std::vector<std::string> pieces) : pieces_(std::move(pieces)) {}
  std::size_t reads = 0;

 protected:
  int_type underflow() override {
    if (reads == pieces_.size()) return traits_type::eof();
    std::string& piece = pieces_[reads++];
    setg(piece.data(), piece.data(), piece.data() + piece.size());
    return piece.empty() ? traits_type::eof() : traits_type::to_int_type(piece[0]);
  }

 private:
  std::vector<std::string> pieces_;
};

TEST(Ask, FlushesOnlyWhenItWouldWait) {
  struct Case {
    std::string input;
    int flushes;
  };
  const Case cases[] = {
      {"", 1},         // the user has yet to type
      {"\r\n \t", 1},  // what is left of the last answer's line is no answer
      {"5", 0},
      {"\n  5\n", 0},
  };
  for (const Case& c : cases) {
    FlushCounter output;
    StreamRedirect streams(c.input, &output);
    char answer = 0;
    ask_character("Masukkan pilihan : ", answer);
    EXPECT_EQ(output.str(), "Masukkan pilihan : ");
    EXPECT_EQ(output.flushes, c.flushes) << '"' << c.input << '"';
  }

  // A token whose end has not arrived yet: the prompt goes out before the wait for the rest.
  FlushCounter output;
  StreamRedirect streams("12", &output);
  char buffer[4];
  EXPECT_EQ(ask_token("Masukkan bilangan desimal      : ", buffer, sizeof buffer), 2U);
  EXPECT_EQ(output.flushes, 1);
}

TEST(Ask, TokenStoresAtMostCapacityAndReportsTheWholeLength) {
  const char input[] =
      "  12\0x\xff"
      "34567 next";
  StreamRedirect streams(std::string(input, sizeof input - 1));
  char buffer[4];
  EXPECT_EQ(ask_token("", buffer, sizeof buffer), 10U);
  EXPECT_EQ(std::string(buffer, 4), std::string("12\0x", 4));
  EXPECT_EQ(streams.rest_of_input(), " next");
  EXPECT_TRUE(std::cin.good());
}

TEST(Ask, TokenEndsAtEveryBlankAndAtTheEndOfInput) {
  StreamRedirect streams("1\t2\r\n3\v4\f5 6");
  char buffer[8];
  for (const char expected : std::string("123456")) {
    ASSERT_EQ(ask_token("", buffer, sizeof buffer), 1U);
    EXPECT_EQ(buffer[0], expected);
  }
  EXPECT_TRUE(std::cin.eof());
  EXPECT_FALSE(std::cin.fail());  // the last token was read whole
  EXPECT_EQ(ask_token("", buffer, sizeof buffer), 0U);
  EXPECT_TRUE(std::cin.fail());
  EXPECT_FALSE(std::cin.bad());
}

TEST(Ask, InputThatHasEndedIsNotReadAgain) {
  StreamRedirect streams("");
  PiecesInput input({"12", "", "y\n"});
  std::cin.rdbuf(&input);
  char buffer[4];
  EXPECT_EQ(ask_token("> ", buffer, sizeof buffer), 2U);  // the end of input ends the token
  char answer = 0;
  EXPECT_FALSE(ask_character("? ", answer));
  EXPECT_EQ(input.reads, 2U);
  EXPECT_TRUE(std::cin.eof());
  EXPECT_EQ(streams.output(), "> ? ");
}

TEST(Ask, ReadErrorIsNoAnswerWithBadbitAndFailbitAndNoEnd) {
  // Whichever way the buffer reports the failure, no exception escapes, and a token cut short by
  // it is no token, where the end of input would end it.
  const auto failed = std::ios_base::badbit | std::ios_base::failbit;
  for (const bool thrown : {true, false}) {
    for (const std::string text : {"", " \n", "12"}) {
      StreamRedirect streams("");
      FailingInput input(text, thrown);
      std::cin.rdbuf(&input);
      char buffer[4];
      EXPECT_EQ(ask_token("> ", buffer, sizeof buffer), 0U) << '"' << text << '"' << thrown;
      EXPECT_EQ(std::cin.rdstate(), failed) << '"' << text << '"' << thrown;
      EXPECT_EQ(streams.output(), "> ");
    }
    StreamRedirect streams("");
    FailingInput input(" ", thrown);
    std::cin.rdbuf(&input);
    char answer = 'x';
    EXPECT_FALSE(ask_character("> ", answer));
    EXPECT_EQ(answer, 'x');
    EXPECT_EQ(std::cin.rdstate(), failed) << thrown;
  }
}

TEST(Ask, NothingIsReadOnceOutputHasFailed) {
  StreamRedirect streams("A 12");
  std::cout.setstate(std::ios_base::badbit);
  char answer = 0;
  char buffer[4];
  EXPECT_FALSE(ask_character("> ", answer));
  EXPECT_EQ(ask_token("> ", buffer, sizeof buffer), 0U);
  std::cout.clear();
  EXPECT_EQ(streams.rest_of_input(), "A 12");
  EXPECT_TRUE(std::cin.good());
}

}  // namespace
