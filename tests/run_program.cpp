#include "run_program.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <iterator>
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

void close_if_open(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

std::chrono::steady_clock::time_point after(double seconds) {
  return std::chrono::steady_clock::now() +
         std::chrono::duration_cast<std::chrono::steady_clock::duration>(
             std::chrono::duration<double>(seconds));
}

}  // namespace

RunningProgram::RunningProgram(const std::vector<std::string>& command, std::optional<int> input) {
  // A program that stops reading early must not take the test down with it.
  signal(SIGPIPE, SIG_IGN);
  const Pipe in = input ? Pipe{} : make_pipe();
  const Pipe out = make_pipe();
  const Pipe err = make_pipe();

  child_ = fork();
  if (child_ < 0) throw std::runtime_error("fork failed");
  if (child_ == 0) {
    signal(SIGPIPE, SIG_DFL);
    const int stdin_fd = input ? *input : in.read_end;
    if (stdin_fd < 0) {
      close(STDIN_FILENO);
    } else if (stdin_fd != STDIN_FILENO) {
      dup2(stdin_fd, STDIN_FILENO);
    }
    dup2(out.write_end, STDOUT_FILENO);
    dup2(err.write_end, STDERR_FILENO);
    std::vector<char*> argv;
    for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  if (!input) close(in.read_end);
  close(out.write_end);
  close(err.write_end);
  to_child_ = in.write_end;
  from_child_[0] = out.read_end;
  from_child_[1] = err.read_end;
}

RunningProgram::~RunningProgram() {
  if (!ended_) {
    kill(child_, SIGKILL);
    while (waitpid(child_, &status_, 0) < 0 && errno == EINTR) {
    }
  }
  close_if_open(to_child_);
  close_if_open(from_child_[0]);
  close_if_open(from_child_[1]);
}

void RunningProgram::check_ended() {
  if (!ended_) ended_ = waitpid(child_, &status_, WNOHANG) == child_;
}

bool RunningProgram::pump(Deadline deadline, const std::function<bool()>& done) {
  // A process that the program started may hold the pipes open long after it (Wine's services
  // do), so the program's end, not theirs, ends the output: once it has ended, what is left is
  // drained and no more is waited for.
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    const bool writing = to_child_ >= 0 && !pending_.empty();
    pollfd fds[3] = {{writing ? to_child_ : -1, POLLOUT, 0},
                     {from_child_[0], POLLIN, 0},
                     {from_child_[1], POLLIN, 0}};
    const int ready = poll(fds, 3, ended_ ? 0 : 20);
    if (ready < 0) {
      if (errno == EINTR) continue;
      throw std::runtime_error("poll failed");
    }
    if (ready == 0) {
      if (ended_) drained_ = true;
      check_ended();
      continue;
    }
    if (fds[0].revents != 0) {
      const std::size_t count = std::min(piece_ == 0 ? pending_.size() : piece_, pending_.size());
      const ssize_t sent = write(to_child_, pending_.data(), count);
      if (sent < 0) {
        pending_.clear();  // the program has closed its input
      } else {
        pending_.erase(0, static_cast<std::size_t>(sent));
        if (piece_ != 0 && piece_ < 16) std::this_thread::sleep_for(std::chrono::microseconds(100));
      }
    }
    std::string* into[] = {&run_.output, &run_.errors};
    for (int i = 0; i < 2; ++i) {
      if (fds[i + 1].revents == 0) continue;
      char buffer[65536];
      const ssize_t got = read(from_child_[i], buffer, sizeof buffer);
      if (got > 0) {
        into[i]->append(buffer, static_cast<std::size_t>(got));
      } else {
        close_if_open(from_child_[i]);
      }
    }
    if (from_child_[0] < 0 && from_child_[1] < 0) {
      while (!ended_) {
        ended_ = waitpid(child_, &status_, 0) == child_ || errno != EINTR;
      }
      drained_ = true;
    }
  }
  return true;
}

void RunningProgram::send(const std::string& text, std::size_t piece) {
  if (to_child_ < 0) return;
  pending_ += text;
  piece_ = piece;
  pump(Deadline::max(), [this] { return pending_.empty() || drained_; });
  pending_.clear();
}

void RunningProgram::close_input() { close_if_open(to_child_); }

bool RunningProgram::wait_for_output(const std::string& text, double seconds) {
  return pump(after(seconds),
              [&] { return run_.output.find(text) != std::string::npos || drained_; }) &&
         run_.output.find(text) != std::string::npos;
}

bool RunningProgram::wait_for_end(double seconds) {
  return pump(after(seconds), [this] { return drained_; });
}

ProgramRun RunningProgram::finish() {
  close_input();
  pump(Deadline::max(), [this] { return drained_; });
  run_.status = WIFEXITED(status_) ? WEXITSTATUS(status_) : 128 + WTERMSIG(status_);
  return run_;
}

ProgramRun run_program(const std::vector<std::string>& command, const std::string& input,
                       std::size_t piece) {
  RunningProgram program(command);
  program.send(input, piece);
  return program.finish();
}

namespace {

std::string transcript_file(const std::string& file_name) {
  std::ifstream file(std::string(TRANSCRIPT_DIR) + "/" + file_name, std::ios::binary);
  if (!file) throw std::runtime_error("no transcript file " + file_name);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

}  // namespace

std::string transcript(const std::string& name) { return transcript_file(name + ".txt"); }

std::string session_input(const std::string& name) { return transcript_file(name + ".in"); }
