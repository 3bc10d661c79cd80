#include "prompt/wait.h"

// Windows has no non-blocking standard input to wait for: a read that would block is an error.
bool wait_for_input() { return false; }
