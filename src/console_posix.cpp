#include <unistd.h>

#include <iostream>

#include "console.h"

namespace {

// Decided once, at start-up: a pipe or a file never receives escape bytes.
const bool output_is_terminal = isatty(STDOUT_FILENO) == 1;

}  // namespace

void clear_console() {
  if (!output_is_terminal) return;
  // Cursor home, erase the screen, erase the scrollback: one write, and no other program started.
  std::cout << "\x1b[H\x1b[2J\x1b[3J" << std::flush;
}
