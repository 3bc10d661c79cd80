#include "run_program.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <stdexcept>
#include <thread>

namespace {

struct Pipe {
  int read_end = -1;
  int write_end = -1;
};

Pipe make_pipe() {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  return {ends[0], ends[1]};
}

}  // namespace

ProgramRun run_program(const std::vector<std::string>& command, const std::string& input,
                       std::size_t piece) {
  // A program that stops reading early must not take the test down with it.
  signal(SIGPIPE, SIG_IGN);
  const Pipe in = make_pipe();
  const Pipe out = make_pipe();
  const Pipe err = make_pipe();

  const pid_t child = fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    signal(SIGPIPE, SIG_DFL);
    dup2(in.read_end, STDIN_FILENO);
    dup2(out.write_end, STDOUT_FILENO);
    dup2(err.write_end, STDERR_FILENO);
    std::vector<char*> argv;
    for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  close(in.read_end);
  close(out.write_end);
  close(err.write_end);

  ProgramRun run{{}, {}, -1};
  std::size_t written = 0;
  int to_child = in.write_end;
  if (input.empty()) {
    close(to_child);
    to_child = -1;
  }
  int from_child[] = {out.read_end, err.read_end};
  std::string* into[] = {&run.output, &run.errors};
  const std::size_t step = piece == 0 ? input.size() : piece;

  // Until the program has ended and its output is drained. A process that it started may hold
  // the pipes open long after it (Wine's services do), so its end, not theirs, ends the run.
  int status = 0;
  bool ended = false;
  while (from_child[0] >= 0 || from_child[1] >= 0) {
    pollfd fds[3] = {
        {to_child, POLLOUT, 0}, {from_child[0], POLLIN, 0}, {from_child[1], POLLIN, 0}};
    const int ready = poll(fds, 3, ended ? 0 : 50);
    if (ready < 0) {
      if (errno == EINTR) continue;
      throw std::runtime_error("poll failed");
    }
    if (ready == 0) {
      if (ended) break;  // ended, and nothing more to read
      ended = waitpid(child, &status, WNOHANG) == child;
      continue;
    }
    if (fds[0].revents != 0) {
      const std::size_t count = std::min(step, input.size() - written);
      const ssize_t sent = write(to_child, input.data() + written, count);
      if (sent > 0) written += static_cast<std::size_t>(sent);
      if (sent < 0 || written == input.size()) {
        close(to_child);
        to_child = -1;
      } else if (piece != 0 && piece < 16) {
        std::this_thread::sleep_for(std::chrono::microseconds(100));
      }
    }
    for (int i = 0; i < 2; ++i) {
      if (fds[i + 1].revents == 0) continue;
      char buffer[65536];
      const ssize_t got = read(from_child[i], buffer, sizeof buffer);
      if (got > 0) {
        into[i]->append(buffer, static_cast<std::size_t>(got));
      } else {
        close(from_child[i]);
        from_child[i] = -1;
      }
    }
  }
  for (const int fd : {to_child, from_child[0], from_child[1]}) {
    if (fd >= 0) close(fd);
  }
  while (!ended) {
    ended = waitpid(child, &status, 0) == child || errno != EINTR;
  }
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return run;
}
