#include "radix/working.h"

#include <cassert>
#include <cstring>
#include <string_view>

#include "prompt.h"
#include "radix/digits.h"

namespace {

/// One line of the working, put together in place and written whole: no line of the working is
/// wider than working_width, so none needs the heap.
class Line {
 public:
  Line& add(std::string_view text) {
    assert(length_ + text.size() <= working_width);
    std::memcpy(text_ + length_, text.data(), text.size());
    length_ += text.size();
    return *this;
  }

  /// Adds `text` at the right of a column `width` characters wide, `fill` to its left.
  Line& add_right(std::string_view text, std::size_t width, char fill = ' ') {
    for (std::size_t i = text.size(); i < width; ++i) add(std::string_view(&fill, 1));
    return add(text);
  }

  std::size_t length() const { return length_; }
  std::string_view text() const { return {text_, length_}; }

  /// Writes the line with its line end, and empties it for the next.
  void write() {
    write_line(text());
    length_ = 0;
  }

 private:
  char text_[working_width];
  std::size_t length_ = 0;
};

/// `value` (at least 0) in `base`, most significant digit first, as its result line writes it.
class Digits {
 public:
  Digits(Value value, int base) {
    // Written from the right; 31 binary digits are the most a Value needs.
    do {
      text_[--first_] = digit_symbols[value % base];
      value /= base;
    } while (value > 0);
  }

  operator std::string_view() const { return {text_ + first_, sizeof text_ - first_}; }
  std::size_t size() const { return sizeof text_ - first_; }

 private:
  char text_[31];
  std::size_t first_ = sizeof text_;
};

struct BaseName {
  int base;
  const char* name;
  int bits;  ///< binary digits to one of its digits, or 0 where they do not divide evenly
};

constexpr BaseName base_names[] = {
    {2, "biner", 1},
    {8, "oktal", 3},
    {10, "desimal", 0},
    {16, "heksadesimal", 4},
};

const BaseName& base_name(int base) {
  for (const BaseName& name : base_names) {
    if (name.base == base) return name;
  }
  assert(false && "no name for this base");
  return base_names[0];
}

/// The last line of every working but a sum's, with the result that the result line shows.
void write_result(Value value, int base) {
  Line().add("Jadi hasilnya: ").add(Digits(value, base)).write();
}

/// Decimal to `to`: divide by `to` until the quotient is 0; the remainders, read from the last to
/// the first, are the digits. Dividends and quotients are put in columns, ones under ones.
void write_division(Value value, int to) {
  const std::size_t dividend_width = Digits(value, 10).size();
  const std::size_t quotient_width = Digits(value / to, 10).size();
  Value dividend = value;
  do {
    const Value quotient = dividend / to;
    const Value remainder = dividend % to;
    Line line;
    line.add_right(Digits(dividend, 10), dividend_width).add(" : ").add(Digits(to, 10));
    line.add(" = ").add_right(Digits(quotient, 10), quotient_width);
    line.add(" sisa ").add(Digits(remainder, 10));
    // A remainder of 10 to 15 is a hexadecimal digit of its own.
    if (remainder >= 10) line.add(" (").add(Digits(remainder, 16)).add(")");
    line.write();
    dividend = quotient;
  } while (dividend > 0);
  write_line("Sisa dibaca dari bawah ke atas.");
  write_result(value, to);
}

/// Writes a sum over as many lines as it needs: the first begins "= " and the others "+ ", and a
/// term is never split.
class SumLines {
 public:
  void add(std::string_view term) {
    if (first_) {
      line_.add("= ");
      first_ = false;
    } else if (line_.length() + 3 + term.size() <= working_width) {
      line_.add(" + ");
    } else {
      line_.write();
      line_.add("+ ");
    }
    line_.add(term);
  }

  void write() { line_.write(); }

 private:
  Line line_;
  bool first_ = true;
};

/// `from` to decimal: each digit times `from` to the power of its place, counted from 0 at the
/// right, then the value of each term, then their sum.
void write_sum(Value value, int from) {
  const Digits digits(value, from);
  write_line(digits);
  const std::string_view text = digits;

  // The place value of the leftmost digit; it is no more than the value, so it fits a Value.
  Value power = 1;
  for (std::size_t k = 1; k < text.size(); ++k) power *= from;

  SumLines terms;
  for (std::size_t j = 0; j < text.size(); ++j) {
    const Value digit = digit_value(text[j]);
    const auto place = static_cast<Value>(text.size() - 1 - j);
    Line term;
    term.add(Digits(digit, 10)).add("x").add(Digits(from, 10)).add("^").add(Digits(place, 10));
    terms.add(term.text());
  }
  terms.write();

  SumLines products;
  for (std::size_t j = 0; j < text.size(); ++j, power /= from) {
    const Value digit = digit_value(text[j]);
    products.add(Digits(digit * power, 10));
  }
  products.write();

  // A single term is the value already.
  if (text.size() > 1) Line().add("= ").add(Digits(value, 10)).write();
}

/// `from` (8 or 16) to binary: each digit written as the binary digits it stands for, above them.
void write_expansion(Value value, int from) {
  const std::size_t bits = static_cast<std::size_t>(base_name(from).bits);
  Line()
      .add("Tiap digit ")
      .add(base_name(from).name)
      .add(" menjadi ")
      .add(Digits(static_cast<Value>(bits), 10))
      .add(" digit biner:")
      .write();

  const Digits digits(value, from);
  Line over;
  Line expanded;
  for (const char symbol : std::string_view(digits)) {
    if (over.length() > 0) {
      over.add(" ");
      expanded.add(" ");
    }
    const Value digit = digit_value(symbol);
    over.add_right(std::string_view(&symbol, 1), bits);
    expanded.add_right(Digits(digit, 2), bits, '0');
  }
  const bool leading_zeros = expanded.length() > 1 && expanded.text()[0] == '0';
  over.write();
  expanded.write();
  if (leading_zeros) write_line("Nol di depan dibuang.");
}

/// Binary to `to` (8 or 16): the binary digits grouped from the right, each group above the
/// digit that it makes.
void write_grouping(Value value, int to) {
  const std::size_t bits = static_cast<std::size_t>(base_name(to).bits);
  Line()
      .add("Kelompokkan per ")
      .add(Digits(static_cast<Value>(bits), 10))
      .add(" digit dari kanan:")
      .write();

  const Digits binary(value, 2);
  const std::string_view text = binary;
  Line groups;
  Line under;
  // The leftmost group takes what is left over.
  std::size_t size = text.size() % bits == 0 ? bits : text.size() % bits;
  for (std::size_t start = 0; start < text.size(); start += size, size = bits) {
    if (start > 0) {
      groups.add(" ");
      under.add(" ");
    }
    const std::string_view group = text.substr(start, size);
    Value digit = 0;
    for (const char bit : group) digit = digit * 2 + (bit - '0');
    groups.add(group);
    under.add_right(Digits(digit, to), size);
  }
  groups.write();
  under.write();
}

}  // namespace

const char* name_of_base(int base) { return base_name(base).name; }

void write_working(Value value, int from, int to) {
  // Between octal and hexadecimal the working goes through binary.
  const bool through_binary = from != 2 && to != 2 && from != 10 && to != 10;
  Line heading;
  heading.add("Langkah ").add(base_name(from).name).add(" ke ").add(base_name(to).name);
  if (through_binary) heading.add(" (lewat biner)");
  heading.add(":").write();

  if (from == 10) {
    write_division(value, to);
  } else if (to == 10) {
    write_sum(value, from);
  } else {
    if (from != 2) write_expansion(value, from);
    if (to != 2) write_grouping(value, to);
    write_result(value, to);
  }
}
