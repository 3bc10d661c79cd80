#include "radix/working.h"

#include <cassert>
#include <cstddef>
#include <string_view>

#include "radix/digits.h"
#include "radix/line.h"

namespace {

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

/// `value` in `base`, then the base in brackets, as a typed sheet writes it: "110(2)".
void add_with_base(Line& line, Value value, int base) {
  line.add(Digits(value, base)).add("(").add(Digits(base, 10)).add(")");
}

/// The last line of every working: the number as typed, without its zeros in front, equal to
/// the result. Where the two do not fit on one line, the result goes on the next, after "= ".
void write_answer(Value value, int from, int to) {
  Line answer;
  answer.add("Jadi ");
  add_with_base(answer, value, from);
  Line result;
  result.add("= ");
  add_with_base(result, value, to);
  answer.add_piece(result).write();
}

/// The zeros typed in front of the number: counted, once, before the working starts from the
/// number without them.
void write_typed_zeros(std::size_t typed_zeros) {
  if (typed_zeros == 0) return;
  Line()
      .add("Ada ")
      .add(Digits(static_cast<Value>(typed_zeros), 10))
      .add(" nol di depan; dibuang, nilainya tetap.")
      .write();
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

/// The sum of each digit of `text` (in `from`) times `from` to the power of its place, counted
/// from 0 at the right: each digit as `text` writes it, or as its value in decimal.
void write_terms(std::string_view text, int from, bool as_typed) {
  SumLines terms;
  for (std::size_t j = 0; j < text.size(); ++j) {
    const auto place = static_cast<Value>(text.size() - 1 - j);
    Line term;
    if (as_typed) {
      term.add(text.substr(j, 1));
    } else {
      term.add(Digits(digit_value(text[j]), 10));
    }
    term.add("x").add(Digits(from, 10)).add("^").add(Digits(place, 10));
    terms.add(term.text());
  }
  terms.write();
}

/// `from` to decimal: the sum of each digit times `from` to the power of its place, written with
/// the digits as they stand where one is a letter and then with their values, then the value of
/// each term, then their total.
void write_sum(Value value, int from) {
  const Digits digits(value, from);
  write_line(digits);
  const std::string_view text = digits;

  bool has_letter = false;
  for (const char symbol : text) has_letter = has_letter || digit_value(symbol) >= 10;
  if (has_letter) write_terms(text, from, true);
  write_terms(text, from, false);

  // The place value of the leftmost digit; it is no more than the value, so it fits a Value.
  Value power = 1;
  for (std::size_t k = 1; k < text.size(); ++k) power *= from;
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

/// Binary to `to` (8 or 16): the binary digits grouped from the right, the leftmost group filled
/// up with zeros in front, each group above the digit that it makes.
void write_grouping(Value value, int to) {
  const std::size_t bits = static_cast<std::size_t>(base_name(to).bits);
  Line()
      .add("Kelompokkan per ")
      .add(Digits(static_cast<Value>(bits), 10))
      .add(" digit dari kanan:")
      .write();

  const Digits binary(value, 2);
  const std::string_view text = binary;
  const std::size_t padding = (bits - text.size() % bits) % bits;
  Line groups;
  Line under;
  // The leftmost group takes what is left over, and the zeros in front that fill it.
  std::size_t size = bits - padding;
  for (std::size_t start = 0; start < text.size(); start += size, size = bits) {
    if (start > 0) {
      groups.add(" ");
      under.add(" ");
    }
    const std::string_view group = text.substr(start, size);
    Value digit = 0;
    for (const char bit : group) digit = digit * 2 + (bit - '0');
    groups.add_right(group, bits, '0');
    under.add_right(Digits(digit, to), bits);
  }
  groups.write();
  under.write();
  if (padding > 0) {
    Line()
        .add("Ditambah ")
        .add(Digits(static_cast<Value>(padding), 10))
        .add(" nol di depan; nilainya tetap.")
        .write();
  }
}

}  // namespace

const char* name_of_base(int base) { return base_name(base).name; }

void write_working(Value value, std::size_t typed_zeros, int from, int to) {
  // Between octal and hexadecimal the working goes through binary.
  const bool through_binary = from != 2 && to != 2 && from != 10 && to != 10;
  Line heading;
  heading.add("Langkah ").add(base_name(from).name).add(" ke ").add(base_name(to).name);
  if (through_binary) heading.add(" (lewat biner)");
  heading.add(":").write();
  write_typed_zeros(typed_zeros);

  if (from == 10) {
    write_division(value, to);
  } else if (to == 10) {
    write_sum(value, from);
  } else {
    if (from != 2) write_expansion(value, from);
    if (to != 2) write_grouping(value, to);
  }
  write_answer(value, from, to);
}
