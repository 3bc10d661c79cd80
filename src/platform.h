#pragma once

// Everything that differs between the platforms the program runs on: its standard streams,
// whether its output is a terminal, and how that terminal is cleared. Each platform is one file,
// platform_NAME.cpp, which the build picks; nothing else in the program asks where it runs.

/// Gives std::cin and std::cout the buffers that this platform's standard input and output need,
/// before anything is read or written. May throw std::bad_alloc where the platform's buffers are
/// allocated.
void open_standard_streams();

/// Clears the terminal and puts the cursor home, when standard output is a terminal; output that
/// goes to a pipe or a file receives nothing. Whether it is a terminal is decided at start-up.
void clear_console();

/// Whether the user has switched on, outside the command line, the working of the number just
/// converted: the page asks its switch beside the terminal, afresh for every number. False on a
/// platform without such a switch.
bool working_switched_on();

/// Besides --help, this platform's own word for asking the program's usage ("/?" on Windows);
/// empty where it has none.
const char* usage_switch();

/// Where the usage tells this platform's users to find the manual.
const char* manual_location();

/// What clears a terminal that takes escape sequences: cursor home, erase the screen, erase the
/// scrollback. Written in one piece, and no other program is started.
inline constexpr char clear_sequence[] = "\x1b[H\x1b[2J\x1b[3J";
