#pragma once

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstring>
#include <string_view>

#include "prompt.h"
#include "radix/digits.h"
#include "radix/result_line.h"
#include "radix/working.h"

// The lines of the working and of the practice are put together in place and written whole: no
// line is wider than working_width, so none needs the heap.

/// One line, at most working_width characters, written with its line end.
class Line {
 public:
  /// Adds `text` at the end; what would go past working_width is left out.
  Line& add(std::string_view text) {
    assert(length_ + text.size() <= working_width);
    const std::size_t taken = std::min(text.size(), working_width - length_);
    std::memcpy(text_ + length_, text.data(), taken);
    length_ += taken;
    return *this;
  }

  /// Adds `text` at the right of a column `width` characters wide, `fill` to its left.
  Line& add_right(std::string_view text, std::size_t width, char fill = ' ') {
    for (std::size_t i = text.size(); i < width; ++i) add(std::string_view(&fill, 1));
    return add(text);
  }

  /// Adds `piece` after a space where the line has room for both, or else writes the line and
  /// begins the next with it.
  Line& add_piece(const Line& piece) {
    if (length_ != 0 && length_ + 1 + piece.length_ > working_width) {
      write();
    } else if (length_ != 0) {
      add(" ");
    }
    return add(piece.text());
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
