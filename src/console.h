#pragma once

/// Clears the console and puts the cursor home, when standard output is a console; output that
/// goes to a pipe or a file receives nothing. Whether it is a console is decided at start-up.
void clear_console();
