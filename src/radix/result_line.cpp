#include "radix/result_line.h"

#include <cassert>
#include <cstddef>
#include <cstring>
#include <string_view>

#include "prompt.h"
#include "radix/digits.h"

namespace {

// The digits of the line being written, pushed least significant first and written back off the
// top. Slot 0 is never used, so digit_count is also the index of the top digit; every line leaves
// the stack empty again. 31 binary digits are the most a Value needs; the stack has the room of
// the longest token (100 slots), as it always had.
int digit_stack[100];
int digit_count = 0;

struct Label {
  int base;
  const char* text;
};

constexpr Label labels[] = {
    {2, "Hasil biner        : "},
    {8, "Hasil oktal        : "},
    {10, "Hasil desimal      : "},
    {16, "Hasil heksadesimal : "},
};

const char* label_of(int base) {
  for (const Label& label : labels) {
    if (label.base == base) return label.text;
  }
  assert(false && "no label for this base");
  return "";
}

}  // namespace

void print_in_base(Value value, int base) { print_labelled(label_of(base), value, base); }

void print_labelled(std::string_view label, Value value, int base) {
  assert(value >= 0 && label.size() <= max_label_length);
  // A do-while, so that zero is written as the single digit 0.
  do {
    digit_stack[++digit_count] = value % base;
    value /= base;
  } while (value > 0);

  // The whole line, label and digits off the stack, goes to the stream in one piece with its line
  // end.
  char line[max_label_length + sizeof digit_stack / sizeof digit_stack[0]];
  std::memcpy(line, label.data(), label.size());
  std::size_t length = label.size();
  while (digit_count != 0) {
    line[length++] = digit_symbols[digit_stack[digit_count--]];
  }
  write_line(std::string_view(line, length));
}
