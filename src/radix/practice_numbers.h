#pragma once

#include <cstddef>
#include <cstdint>

#include "radix/result_line.h"

// The numbers of a practice set, drawn by the program's own generator so that one code gives
// one set on every machine and in every release. The rule, which the manual writes down:
// - the state starts as the code (0 to 9999);
// - each draw adds 0x9E3779B97F4A7C15 to the state, modulo 2^64, and mixes a copy of it
//   (splitmix64): z ^= z >> 30, z *= 0xBF58476D1CE4E5B9, z ^= z >> 27,
//   z *= 0x94D049BB133111EB, z ^= z >> 31;
// - the number is the top `bits` bits of z, z >> (64 - bits): 0 to 2^bits - 1, each as likely;
// - a number already in the set is passed over, and the next one drawn.

/// The largest code of a practice set; codes run from 0.
inline constexpr int max_practice_code = 9999;

/// The most questions a practice set holds.
inline constexpr std::size_t max_practice_questions = 20;

/// The next 64 bits of the generator whose state is `state`, which it moves on.
std::uint64_t next_practice_draw(std::uint64_t& state);

/// Fills `numbers` with the first `count` numbers (at most max_practice_questions) of the set of
/// `code`, each `bits` bits at most (8, 16 or 31), all different.
void practice_numbers(int code, int bits, Value* numbers, std::size_t count);
