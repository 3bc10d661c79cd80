#pragma once

#include <cstdint>

/// A number as the user typed it, once evaluated: never negative.
using Value = std::int32_t;

/// Writes one result line: the label of `base` (2, 8, 10 or 16), then `value` (at least 0) in
/// that base, most significant digit first, then a line end.
void print_in_base(Value value, int base);
