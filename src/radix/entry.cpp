#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>

#include "platform.h"
#include "prompt.h"
#include "radix/digits.h"
#include "radix/radix.h"
#include "radix/result_line.h"
#include "radix/working.h"

namespace {

// The longest token kept: the 99 characters that a buffer of 100 with its terminating NUL
// always held, which leading zeros aside is far more than the 31 binary digits of the largest
// Value. A longer token is still read whole, and refused.
constexpr std::size_t max_token_length = 99;

// The token that the last entry read, and its whole length, which exceeds max_token_length when
// the token was too long to keep. The length is kept because a token may hold NUL bytes, so the
// text carries no terminator. Nothing but an entry writes them.
char number_text[max_token_length];
std::size_t token_length = 0;

// Whether the command line asked for the working of every number (--langkah).
bool working_shown = false;

constexpr int bases[] = {2, 8, 10, 16};

/// Evaluates number_text in `base` and writes its three result lines, or the message that says
/// why it is no number: an invalid character outweighs a value that is too large.
void evaluate_and_convert(int base) {
  // An over-long token was cut short when it was read, so it cannot stand for a number.
  bool invalid = token_length > max_token_length;

  // Horner's rule, capped just above the largest Value: the sum stays exact however many digits
  // (leading zeros included) come before the last one, and no power of the base is ever formed.
  constexpr std::uint64_t too_large = std::uint64_t{std::numeric_limits<Value>::max()} + 1;
  std::uint64_t sum = 0;
  const std::size_t stored = std::min(token_length, max_token_length);
  for (std::size_t j = 0; j < stored; ++j) {
    const int digit = digit_value(number_text[j]);
    if (digit < 0 || digit >= base) {
      invalid = true;
      continue;
    }
    sum = std::min(sum * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(digit),
                   too_large);
  }

  if (invalid) {
    write_line("Bilangan yang Anda masukkan tidak valid!!");
    return;
  }
  if (sum == too_large) {
    write_line("Bilangan yang Anda masukkan terlalu besar!!");
    return;
  }
  const auto value = static_cast<Value>(sum);
  for (const int target : bases) {
    if (target != base) print_in_base(value, target);
  }
  if (!working_shown && !working_switched_on()) return;
  // The zeros in front, but never the last digit: the zeros of "000" are two.
  std::size_t typed_zeros = 0;
  while (typed_zeros + 1 < stored && number_text[typed_zeros] == '0') ++typed_zeros;
  for (const int target : bases) {
    if (target == base) continue;
    write_line("");
    write_working(value, typed_zeros, base, target);
  }
}

void enter_number(const char* prompt, int base) {
  token_length = ask_token(prompt, number_text, max_token_length);
  if (token_length == 0) return;  // no number: input is over, or a read or a write failed
  evaluate_and_convert(base);
}

}  // namespace

void show_working(bool shown) { working_shown = shown; }

void enter_binary() { enter_number("Masukkan bilangan biner        : ", 2); }

void enter_octal() { enter_number("Masukkan bilangan oktal        : ", 8); }

void enter_decimal() { enter_number("Masukkan bilangan desimal      : ", 10); }

void enter_hexadecimal() { enter_number("Masukkan bilangan heksadesimal : ", 16); }
