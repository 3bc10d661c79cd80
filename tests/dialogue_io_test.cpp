/*
 * Checks, through redirected standard streams, that a prompt is flushed only when no answer waits
 * in the input, and that a token is measured to its end even when the buffer holds less of it.
 */
#include "radix/dialogue_io.h"

#include <gtest/gtest.h>

#include <iostream>
#include <sstream>
#include <string>

#include "stream_redirect.h"

namespace {

/// An output buffer that counts its flushes.
class FlushCounter : public std::stringbuf {
 public:
  int flushes = 0;

 protected:
  // A flush of the stream reaches its buffer through sync.
  int sync() override {
    ++flushes;
    return std::stringbuf::sync();
  }
};

TEST(WritePrompt, FlushesOnlyWhenNoAnswerIsWaiting) {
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
    write_prompt("Masukkan pilihan : ");
    EXPECT_EQ(output.str(), "Masukkan pilihan : ");
    EXPECT_EQ(output.flushes, c.flushes) << '"' << c.input << '"';
  }
}

TEST(ReadToken, StoresAtMostCapacityAndReportsTheWholeLength) {
  // Split in two so that the hex escape does not take in the digits after it.
  const char input[] =
      "  12\0x\xff"
      "34567 next";
  StreamRedirect streams(std::string(input, sizeof input - 1));
  char buffer[4];
  // Five bytes up to 0xff and five digits make 10, of which the buffer keeps four.
  EXPECT_EQ(read_token(buffer, sizeof buffer), 10U);
  EXPECT_EQ(std::string(buffer, 4), std::string("12\0x", 4));
  EXPECT_EQ(streams.rest_of_input(), " next");
  EXPECT_TRUE(std::cin.good());
}

TEST(ReadToken, EndsAtEveryBlankAndAtTheEndOfInput) {
  StreamRedirect streams("1\t2\r\n3\v4\f5 6");
  char buffer[8];
  for (const char expected : std::string("123456")) {
    ASSERT_EQ(read_token(buffer, sizeof buffer), 1U);
    EXPECT_EQ(buffer[0], expected);
  }
  // The end is met while reading 6, which sets eofbit alone; failbit comes with the next read,
  // which finds nothing.
  EXPECT_TRUE(std::cin.eof());
  EXPECT_FALSE(std::cin.fail());  // the last token was read whole
  EXPECT_EQ(read_token(buffer, sizeof buffer), 0U);
  EXPECT_TRUE(std::cin.fail());
}

}  // namespace
