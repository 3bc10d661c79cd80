#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

/// A number as the user typed it, once evaluated: never negative.
using Value = std::int32_t;

/// Writes one result line: the label of `base` (2, 8, 10 or 16), then `value` (at least 0) in
/// that base, most significant digit first, then a line end.
void print_in_base(Value value, int base);

/// Writes `label` (at most max_label_length characters), then `value` (at least 0) in `base`, as
/// a result line writes it, then a line end.
void print_labelled(std::string_view label, Value value, int base);

/// The longest label that print_labelled takes.
inline constexpr std::size_t max_label_length = 24;
