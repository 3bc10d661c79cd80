// The practice generator, pinned: a code and a size give the same numbers in every release, on
// every machine, so that a class given one code is given one set.

#include "radix/practice_numbers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

std::vector<Value> first_numbers(int code, int bits, std::size_t count) {
  std::vector<Value> numbers(count);
  practice_numbers(code, bits, numbers.data(), count);
  return numbers;
}

TEST(PracticeNumbers, DrawsAreSplitMix64) {
  // The published first outputs of splitmix64 seeded with 0.
  std::uint64_t state = 0;
  EXPECT_EQ(next_practice_draw(state), 0xE220A8397B1DCDAFU);
  EXPECT_EQ(next_practice_draw(state), 0x6E789E6AA1B965F4U);
  EXPECT_EQ(next_practice_draw(state), 0x06C45D188009454FU);
}

TEST(PracticeNumbers, CodesAndSizesArePinnedToTheirFirstNumbers) {
  struct Case {
    int code;
    int bits;
    std::vector<Value> first;
  };
  const Case cases[] = {
      {0, 8, {226, 110, 6, 248, 27}},
      {0, 16, {57888, 28280, 1732, 63627, 6969}},
      {0, 31, {1896895516, 926699317, 56766092, 2084953172, 228377781}},
      {4821, 8, {230, 23, 244, 213, 208}},
      {4821, 16, {58902, 6124, 58883, 62701, 54756}},
      {4821, 31, {1930121614, 200677107, 1929492820, 2054594394, 1794272029}},
      {9999, 8, {84, 221, 208, 107, 199}},
      {9999, 16, {21732, 56725, 53412, 27622, 51186}},
      {9999, 31, {712136327, 1858768543, 1750223838, 905120595, 1677288214}},
      // Code 1 draws 113 twice: the second is passed over.
      {1, 8, {145, 190, 248, 113, 195, 224}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(first_numbers(c.code, c.bits, c.first.size()), c.first)
        << "code " << c.code << ", " << c.bits << " bits";
  }
}

TEST(PracticeNumbers, EverySetIsWithinItsSizeAndHasNoNumberTwice) {
  for (const int bits : {8, 16, 31}) {
    const Value largest = static_cast<Value>((std::int64_t{1} << bits) - 1);
    for (int code = 0; code <= max_practice_code; ++code) {
      std::vector<Value> numbers = first_numbers(code, bits, max_practice_questions);
      for (const Value number : numbers) {
        ASSERT_GE(number, 0) << "code " << code;
        ASSERT_LE(number, largest) << "code " << code;
      }
      std::sort(numbers.begin(), numbers.end());
      ASSERT_EQ(std::adjacent_find(numbers.begin(), numbers.end()), numbers.end())
          << "code " << code;
    }
  }
}

TEST(PracticeNumbers, ShorterSetIsTheBeginningOfTheLonger) {
  const std::vector<Value> twenty = first_numbers(4821, 8, 20);
  EXPECT_EQ(first_numbers(4821, 8, 5), std::vector<Value>(twenty.begin(), twenty.begin() + 5));
}

}  // namespace
