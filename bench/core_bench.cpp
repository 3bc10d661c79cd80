// The conversion core alone: one result line, and one whole entry (read, evaluate, write) for
// short and 99-character tokens, with output discarded.

#include <benchmark/benchmark.h>

#include <iostream>
#include <limits>
#include <sstream>
#include <streambuf>
#include <string>

#include "radix/radix.h"
#include "radix/result_line.h"

namespace {

/// An output buffer that keeps nothing.
class Discard : public std::streambuf {
 protected:
  int overflow(int c) override { return c; }
  std::streamsize xsputn(const char* /*text*/, std::streamsize count) override { return count; }
};

/// Sends std::cout to nowhere for its lifetime.
class DiscardOutput {
 public:
  DiscardOutput() : old_(std::cout.rdbuf(&discard_)) {}
  DiscardOutput(const DiscardOutput&) = delete;
  DiscardOutput& operator=(const DiscardOutput&) = delete;
  ~DiscardOutput() { std::cout.rdbuf(old_); }

 private:
  Discard discard_;
  std::streambuf* old_;
};

void print_in_base(benchmark::State& state) {
  const DiscardOutput discard;
  const auto value = static_cast<Value>(state.range(0));
  const auto base = static_cast<int>(state.range(1));
  for (auto _ : state) ::print_in_base(value, base);
}
BENCHMARK(print_in_base)
    ->Args({1, 2})
    ->Args({1, 16})
    ->Args({std::numeric_limits<Value>::max(), 2})
    ->Args({std::numeric_limits<Value>::max(), 16});

void enter_decimal(benchmark::State& state, const std::string& token) {
  const DiscardOutput discard;
  std::stringbuf input(token + "\n");
  std::streambuf* old_input = std::cin.rdbuf(&input);
  for (auto _ : state) {
    input.pubseekpos(0);
    std::cin.clear();
    ::enter_decimal();
  }
  std::cin.rdbuf(old_input);
}
BENCHMARK_CAPTURE(enter_decimal, short_token, std::string("12345"));
BENCHMARK_CAPTURE(enter_decimal, token_of_99, std::string(89, '0') + "2147483647");
BENCHMARK_CAPTURE(enter_decimal, invalid_token_of_99, std::string(98, '9') + "x");

}  // namespace

BENCHMARK_MAIN();
