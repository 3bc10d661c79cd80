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

// The token that the last entry read, and its whole length, which exceeds max_token_length when
// the token was too long to keep. The length is kept because a token may hold NUL bytes, so the
// text carries no terminator. Nothing but an entry writes them.
char number_text[max_token_length];
std::size_t token_length = 0;

// Whether the command line asked for the working of every number (--langkah).
bool working_shown = false;

constexpr int bases[] = {2, 8, 10, 16};

/// Evaluates number_text in `base` and writes its three result lines, or the message that says
/// why it is no number.
void evaluate_and_convert(int base) {
  const Reading reading = read_number(number_text, token_length, base);
  if (reading.kind == Reading::invalid) {
    write_line("Bilangan yang Anda masukkan tidak valid!!");
    return;
  }
  if (reading.kind == Reading::too_large) {
    write_line("Bilangan yang Anda masukkan terlalu besar!!");
    return;
  }
  const Value value = reading.value;
  for (const int target : bases) {
    if (target != base) print_in_base(value, target);
  }
  if (!working_shown && !working_switched_on()) return;
  for (const int target : bases) {
    if (target == base) continue;
    write_line("");
    write_working(value, base, target);
  }
}

void enter_number(const char* prompt, int base) {
  token_length = ask_token(prompt, number_text, max_token_length);
  if (token_length == 0) return;  // no number: input is over, or a read or a write failed
  evaluate_and_convert(base);
}

}  // namespace

Reading read_number(const char* text, std::size_t length, int base) {
  // An over-long token was cut short when it was read, so it cannot stand for a number.
  bool invalid = length > max_token_length;

  // Horner's rule, capped just above the largest Value: the sum stays exact however many digits
  // (leading zeros included) come before the last one, and no power of the base is ever formed.
  constexpr std::uint64_t too_large = std::uint64_t{std::numeric_limits<Value>::max()} + 1;
  std::uint64_t sum = 0;
  const std::size_t stored = std::min(length, max_token_length);
  for (std::size_t j = 0; j < stored; ++j) {
    const int digit = digit_value(text[j]);
    if (digit < 0 || digit >= base) {
      invalid = true;
      continue;
    }
    sum = std::min(sum * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(digit),
                   too_large);
  }
  if (invalid) return {Reading::invalid, 0};
  if (sum == too_large) return {Reading::too_large, 0};
  return {Reading::number, static_cast<Value>(sum)};
}

void show_working(bool shown) { working_shown = shown; }

void enter_binary() { enter_number("Masukkan bilangan biner        : ", 2); }

void enter_octal() { enter_number("Masukkan bilangan oktal        : ", 8); }

void enter_decimal() { enter_number("Masukkan bilangan desimal      : ", 10); }

void enter_hexadecimal() { enter_number("Masukkan bilangan heksadesimal : ", 16); }
