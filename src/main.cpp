#include <iostream>

#include "menu.h"

int main() {
  // The dialogue uses only the C++ streams: they need no lock step with C's, and each prompt is
  // flushed by write_prompt when someone must see it rather than before every read.
  std::ios_base::sync_with_stdio(false);
  std::cin.tie(nullptr);

  run_menu_loop();

  if (!std::cout.flush()) {
    std::cerr << "tarvelimo: tidak dapat menulis ke keluaran standar\n";
    return 1;
  }
  return 0;
}
