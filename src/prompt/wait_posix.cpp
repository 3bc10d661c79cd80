/*
 * Sleeps in poll until standard input is ready, restarting after signals.
 */
#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "prompt/wait.h"

bool wait_for_input() {
  pollfd input = {STDIN_FILENO, POLLIN, 0};
  for (;;) {
    // A hang-up or error also counts as ready.
    if (poll(&input, 1, -1) >= 0) return (input.revents & POLLNVAL) == 0;
    if (errno != EINTR) return false;
  }
}
