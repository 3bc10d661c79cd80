#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <iostream>

#include "platform.h"

namespace {

const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);

bool is_console(HANDLE handle) {
  DWORD mode = 0;
  return GetConsoleMode(handle, &mode) != 0;
}

// Decided once, at start-up: output redirected to a pipe or a file is no console.
const bool output_is_console = is_console(output);

// Consoles older than Windows 10 take no escape sequences: blank the whole buffer through the
// console itself and put the cursor home.
void blank_console_buffer() {
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (GetConsoleScreenBufferInfo(output, &info) == 0) return;
  const DWORD cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
  const COORD home = {0, 0};
  DWORD written = 0;
  FillConsoleOutputCharacterA(output, ' ', cells, home, &written);
  FillConsoleOutputAttribute(output, info.wAttributes, cells, home, &written);
  SetConsoleCursorPosition(output, home);
}

}  // namespace

// A console has only the command line (and the shortcuts that give it) to ask for the working.
bool working_switched_on() { return false; }
const char* usage_switch() { return "/?"; }
const char* manual_location() { return "BACA-SAYA.txt, di folder tarvelimo.exe"; }

void clear_console() {
  if (!output_is_console) return;
  std::cout.flush();
  DWORD mode = 0;
  GetConsoleMode(output, &mode);
  // Escape sequences are switched on only for the clear, so the console is left as it was found.
  if (SetConsoleMode(output, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING) == 0) {
    blank_console_buffer();
    return;
  }
  std::cout << clear_sequence << std::flush;
  SetConsoleMode(output, mode);
}

void open_standard_streams() {
  // The dialogue uses only the C++ streams: they need no lock step with C's.
  std::ios_base::sync_with_stdio(false);
}
