#include <cstdio>
#include <iostream>
#include <new>

#include "menu.h"
#include "platform.h"

namespace {

/// Tells why the program gives up: one line on standard error, for a failure of its surroundings.
/// The line goes out in one write, so that programs sharing standard error cannot split it.
int fail(const char* reason) {
  char line[128];
  const int length = std::snprintf(line, sizeof line, "tarvelimo: %s\n", reason);
  if (length > 0) std::fwrite(line, 1, static_cast<std::size_t>(length), stderr);
  return 1;
}

}  // namespace

int main() {
  try {
    open_standard_streams();
    run_menu_loop();
  } catch (const std::bad_alloc&) {
    return fail("memori tidak cukup");
  }

  if (!std::cout.flush()) return fail("tidak dapat menulis ke keluaran standar");
  if (std::cin.bad()) return fail("tidak dapat membaca masukan standar");
  return 0;
}
