// Feeds arbitrary bytes to one whole dialogue as its standard input and checks what must hold
// for every input: the dialogue ends (libFuzzer reports a hang), nothing is read or written out
// of bounds (the sanitizers report it), and the result lines of every conversion are one value,
// written exactly, in each of the three bases. Half the inputs, those whose first byte is odd,
// are run with the working shown (--langkah), whose own checks are its assertions; and a quarter,
// those whose first byte is 2 more than a multiple of 4, are run as a practice (--latihan) with a
// code from their second and third bytes: the working of each wrong answer is checked by its
// assertions, and the dialogue by the sanitizers and the end that it must reach.

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <sstream>
#include <string>

#include "expected_text.h"
#include "menu.h"
#include "practice.h"
#include "radix/practice_numbers.h"
#include "radix/radix.h"
#include "stream_redirect.h"

namespace {

[[noreturn]] void fail(const char* what, const std::string& line) {
  std::fprintf(stderr, "dialogue_fuzzer: %s: \"%s\"\n", what, line.c_str());
  std::abort();
}

/// The value that a result line writes, which must be the exact writing of a Value in the base
/// of its label: digits of that base, upper case, no leading zero. Sets `base`; false for a line
/// that is no result line.
bool result_value(const std::string& line, int& base, std::uint64_t& value) {
  // A result line may follow the prompt of its entry on the same line.
  const std::size_t start = line.find("Hasil ");
  if (start == std::string::npos) return false;
  for (const int label_base : bases) {
    const std::string label = label_of(label_base);
    if (line.compare(start, label.size(), label) != 0) continue;
    base = label_base;
    const std::string digits = line.substr(start + label.size());
    const char* end = digits.data() + digits.size();
    const auto [ptr, ec] = std::from_chars(digits.data(), end, value, base);
    if (ec != std::errc() || ptr != end) fail("not a number in its base", line);
    if (digits != in_base(value, base)) fail("not the exact writing of its value", line);
    if (value > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
      fail("larger than any number typed", line);
    }
    return true;
  }
  fail("a result line without a known label", line);
}

void check_result_lines(const std::string& transcript) {
  std::istringstream lines(transcript);
  std::string line;
  int group_size = 0;
  int bases_seen = 0;  // one bit a base
  std::uint64_t group_value = 0;
  while (std::getline(lines, line)) {
    int base = 0;
    std::uint64_t value = 0;
    if (!result_value(line, base, value)) {
      if (group_size != 0 && group_size != 3) fail("a conversion without three result lines", line);
      group_size = 0;
      bases_seen = 0;
      continue;
    }
    if (group_size != 0 && value != group_value) fail("result lines that disagree", line);
    if ((bases_seen & (1 << base)) != 0) fail("a base written twice", line);
    bases_seen |= 1 << base;
    group_value = value;
    ++group_size;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::stringbuf output;
  {
    const StreamRedirect streams(std::string(reinterpret_cast<const char*>(data), size), &output);
    show_working(size > 0 && (data[0] & 1U) != 0);
    if (size > 2 && (data[0] & 3U) == 2) {
      run_practice_loop((data[1] * 256 + data[2]) % (max_practice_code + 1));
    } else {
      run_menu_loop();
    }
  }
  check_result_lines(output.str());
  return 0;
}
