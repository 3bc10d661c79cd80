#include "radix/practice_numbers.h"

#include <algorithm>
#include <cassert>

std::uint64_t next_practice_draw(std::uint64_t& state) {
  state += 0x9E3779B97F4A7C15U;
  std::uint64_t z = state;
  z = (z ^ (z >> 30U)) * 0xBF58476D1CE4E5B9U;
  z = (z ^ (z >> 27U)) * 0x94D049BB133111EBU;
  return z ^ (z >> 31U);
}

void practice_numbers(int code, int bits, Value* numbers, std::size_t count) {
  assert(code >= 0 && code <= max_practice_code && bits >= 1 && bits <= 31);
  assert(count <= max_practice_questions);
  auto state = static_cast<std::uint64_t>(code);
  for (std::size_t i = 0; i < count;) {
    const auto number = static_cast<Value>(next_practice_draw(state) >> (64U - unsigned(bits)));
    // Never a number twice in one set: with 256 numbers or more for 20 questions at most, the
    // draws always find enough different ones.
    if (std::find(numbers, numbers + i, number) == numbers + i) numbers[i++] = number;
  }
}
