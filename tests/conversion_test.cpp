// The conversion core against the standard library's own conversions, std::to_chars and
// std::from_chars, which share no code with it.

#include <gtest/gtest.h>

#include <cctype>
#include <charconv>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "expected_text.h"
#include "radix/radix.h"
#include "stream_redirect.h"

namespace {

constexpr std::uint64_t largest_value = std::numeric_limits<std::int32_t>::max();

struct Source {
  int base;
  void (*enter)();
};

constexpr Source sources[] = {
    {2, enter_binary}, {8, enter_octal}, {10, enter_decimal}, {16, enter_hexadecimal}};

const std::string invalid_message = "Bilangan yang Anda masukkan tidak valid!!\n";
const std::string too_large_message = "Bilangan yang Anda masukkan terlalu besar!!\n";

/// What an entry must write for `token`, by the oracle: std::from_chars decides validity and
/// range, except that the program takes no lower-case hexadecimal digits and no token beyond
/// 99 characters, where from_chars would.
std::string expected_for(const std::string& token, int base) {
  if (token.size() > 99) return invalid_message;
  for (const char c : token) {
    if (std::islower(static_cast<unsigned char>(c)) != 0) return invalid_message;
  }
  std::uint64_t value = 0;
  const char* end = token.data() + token.size();
  const auto [ptr, ec] = std::from_chars(token.data(), end, value, base);
  if (ptr != end || ec == std::errc::invalid_argument) return invalid_message;
  if (ec == std::errc::result_out_of_range || value > largest_value) return too_large_message;
  return result_lines(value, base);
}

/// Runs the entry of `source` on `token` and returns what it wrote after its prompt.
std::string convert(const Source& source, const std::string& token) {
  StreamRedirect streams(token);
  source.enter();
  const std::string output = streams.output();
  EXPECT_EQ(output.substr(0, 33), prompt_of(source.base));
  return output.substr(33);
}

void expect_converts(const Source& source, const std::string& token) {
  EXPECT_EQ(convert(source, token), expected_for(token, source.base))
      << "base " << source.base << ", token \"" << token << '"';
}

TEST(Conversion, BoundariesOfEveryBase) {
  for (const Source& source : sources) {
    std::vector<std::uint64_t> values = {0,
                                         1,
                                         largest_value - 1,
                                         largest_value,
                                         largest_value + 1,
                                         std::uint64_t{1} << 32,
                                         std::numeric_limits<std::uint64_t>::max()};
    // Every change in the number of digits: base^k - 1 and base^k.
    for (std::uint64_t power = 1; power <= largest_value + 1;
         power *= static_cast<std::uint64_t>(source.base)) {
      values.push_back(power - 1);
      values.push_back(power);
    }
    for (const std::uint64_t value : values) expect_converts(source, in_base(value, source.base));

    // Past 64 bits: a sum kept in 64 bits without a cap would wrap round to a small value.
    const std::string widest = in_base(std::numeric_limits<std::uint64_t>::max(), source.base);
    EXPECT_EQ(convert(source, widest + "0"), too_large_message);
    EXPECT_EQ(convert(source, "1" + std::string(98, '0')), too_large_message);
  }
}

TEST(Conversion, KnownValues) {
  EXPECT_EQ(convert(sources[0], "1010"),
            "Hasil oktal        : 12\nHasil desimal      : 10\nHasil heksadesimal : A\n");
  EXPECT_EQ(convert(sources[3], "FF"),
            "Hasil biner        : 11111111\nHasil oktal        : 377\nHasil desimal      : 255\n");
  EXPECT_EQ(convert(sources[1], "000"),
            "Hasil biner        : 0\nHasil desimal      : 0\nHasil heksadesimal : 0\n");
  EXPECT_EQ(convert(sources[3], "7FFFFFFF"), "Hasil biner        : " + std::string(31, '1') +
                                                 "\nHasil oktal        : 17777777777\n"
                                                 "Hasil desimal      : 2147483647\n");
}

TEST(Conversion, SeededSampleOfValuesWithAndWithoutLeadingZeros) {
  std::mt19937_64 random(20261220);
  for (const Source& source : sources) {
    for (int i = 0; i < 2000; ++i) {
      // Every length of value is as likely as every other, not only the long ones.
      const int bits = std::uniform_int_distribution<int>(0, 31)(random);
      const std::uint64_t value = random() & ((std::uint64_t{1} << bits) - 1);
      std::string token = in_base(value, source.base);
      if (i % 4 == 0) {
        const auto zeros = std::uniform_int_distribution<std::size_t>(0, 99 - token.size())(random);
        token.insert(0, zeros, '0');
      }
      expect_converts(source, token);
    }
  }
}

TEST(Conversion, SeededSampleOfTokensWithStrayCharacters) {
  // No blanks: they would end the token.
  const std::string strays = std::string("abcdefGZz-+.,xX89!~") + '\0' + "\x7f\x80\xe9\xff";
  std::mt19937 random(7);
  for (const Source& source : sources) {
    const std::string digits = "0123456789ABCDEF";
    const std::string own_digits = digits.substr(0, static_cast<std::size_t>(source.base));
    for (int i = 0; i < 3000; ++i) {
      const auto length = std::uniform_int_distribution<std::size_t>(1, 101)(random);
      std::string token;
      for (std::size_t j = 0; j < length; ++j) {
        const bool stray = std::uniform_int_distribution<int>(0, 39)(random) == 0;
        const std::string& from = stray ? strays : own_digits;
        token += from[std::uniform_int_distribution<std::size_t>(0, from.size() - 1)(random)];
      }
      expect_converts(source, token);
    }
  }
}

TEST(Conversion, EveryByteAloneIsADigitExactlyWhenItIsOneOfItsBase) {
  // The whole alphabet, by a rule that shares nothing with the program's: a digit of base b is
  // one of the first b characters of "0123456789ABCDEF". The neighbours of the ranges (/ : @ G
  // ` a) are where a comparison that is off by one would show.
  const std::string digits = "0123456789ABCDEF";
  for (const Source& source : sources) {
    for (int byte = 0; byte < 256; ++byte) {
      const char c = static_cast<char>(byte);
      if (std::isspace(byte) != 0) continue;  // a blank ends a token, so it cannot be one
      const std::size_t value = digits.find(c);
      const bool is_digit = value < static_cast<std::size_t>(source.base);
      EXPECT_EQ(convert(source, std::string(1, c)),
                is_digit ? result_lines(value, source.base) : invalid_message)
          << "base " << source.base << ", byte " << byte;
    }
  }
}

TEST(Conversion, EveryCharacterIsExaminedAndOneMessageWritten) {
  EXPECT_EQ(convert(sources[0], "102"), invalid_message);
  EXPECT_EQ(convert(sources[0], "2222"), invalid_message);
  EXPECT_EQ(convert(sources[2], "-5"), invalid_message);
  EXPECT_EQ(convert(sources[2], "+5"), invalid_message);
  EXPECT_EQ(convert(sources[3], "ff"), invalid_message);
  // A NUL byte does not end the token early, and an invalid character outweighs the range.
  EXPECT_EQ(convert(sources[2], std::string("1\0"
                                            "1",
                                            3)),
            invalid_message);
  EXPECT_EQ(convert(sources[2], "99999999999999999999x"), invalid_message);
}

TEST(Conversion, TokensOfNinetyNineCharactersAreExact) {
  for (const Source& source : sources) {
    const std::string largest = in_base(largest_value, source.base);
    EXPECT_EQ(convert(source, std::string(99 - largest.size(), '0') + largest),
              result_lines(largest_value, source.base));
    EXPECT_EQ(convert(source, std::string(99, '0')), result_lines(0, source.base));
  }
}

TEST(Conversion, OverLongTokenIsInvalidAndConsumedWhole) {
  for (const std::size_t length : {100U, 101U, 100000U}) {
    StreamRedirect streams(std::string(length, '0') + " 101\nrest");
    enter_binary();
    EXPECT_EQ(streams.output(), prompt_of(2) + invalid_message);
    enter_binary();
    EXPECT_EQ(streams.output(), prompt_of(2) + invalid_message + prompt_of(2) + result_lines(5, 2));
    EXPECT_EQ(streams.rest_of_input(), "\nrest");
  }
}

TEST(Conversion, EndOfInputReadsNothingAndFailsTheStream) {
  for (const std::string input : {"", " \t\r\n "}) {
    StreamRedirect streams(input);
    enter_decimal();
    EXPECT_EQ(streams.output(), prompt_of(10));
    EXPECT_TRUE(std::cin.fail());
  }
}

}  // namespace
