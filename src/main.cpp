#include <iostream>

#include "menu.h"

namespace {

/// Tells why the program gives up: one line on standard error, for a failure of its surroundings.
int fail(const char* reason) {
  std::cerr << "tarvelimo: " << reason << '\n';
  return 1;
}

}  // namespace

int main() {
  // The dialogue uses only the C++ streams: they need no lock step with C's, and what has been
  // written is flushed when someone must see it (see prompt/prompt.h) rather than before every
  // read.
  std::ios_base::sync_with_stdio(false);
  std::cin.tie(nullptr);

  run_menu_loop();

  if (!std::cout.flush()) return fail("tidak dapat menulis ke keluaran standar");
  if (std::cin.bad()) return fail("tidak dapat membaca masukan standar");
  return 0;
}
