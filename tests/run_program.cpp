/*
 * Starts programs as child processes for the tests, feeds their standard input and collects what
 * they write. Sending, waiting for text, waiting for the end and finishing all run the same loop,
 * pump(), with different stopping conditions, so output gathered during one call is still there
 * for the next. run_program() does a whole run in one call: start, send, finish. The remaining
 * functions find recorded sessions by file name and wrap a command so that its peak memory can be
 * read after it ends.
 */
#include "run_program.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>

namespace {

struct Pipe {
  int read_end = -1;
  int write_end = -1;
};

// Close-on-exec keeps these descriptors out of the started program, apart from the copies made on
// 0, 1 and 2. A program that inherited the write end of its own input would not see that input end
// when the test closes its side.
Pipe make_pipe() {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  return {ends[0], ends[1]};
}

// Leaves -1 behind, so a second call does nothing and poll() skips the entry.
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

// A negative descriptor starts the program with that stream closed. The descriptors passed in stay
// open here and remain the caller's to close.
pid_t start_program(const std::vector<std::string>& command, int input, int output, int errors) {
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  const int streams[] = {input, output, errors};
  for (int target = 0; target < 3; ++target) {
    if (streams[target] < 0) {
      posix_spawn_file_actions_addclose(&files, target);
    } else {
      posix_spawn_file_actions_adddup2(&files, streams[target], target);
    }
  }
  // This process may ignore SIGPIPE; the program meets it as a shell would start it.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);

  std::vector<char*> argv;
  for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  pid_t child = -1;
  // The error comes back as the return value, not in errno. The name is looked up on PATH if it
  // has no slash.
  const int error = posix_spawnp(&child, argv[0], &files, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&files);
  if (error != 0) throw std::runtime_error("cannot start " + command.front());
  return child;
}

int wait_for_exit(pid_t child) {
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  // Death by a signal is reported as a shell does: SIGKILL, number 9, gives 137.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

RunningProgram::RunningProgram(const std::vector<std::string>& command, std::optional<int> input)
    : RunningProgram(command, ProgramStreams{input, std::nullopt, std::nullopt}) {}

RunningProgram::RunningProgram(const std::vector<std::string>& command,
                               const ProgramStreams& streams) {
  // A program that stops reading early must not take the test down with it.
  signal(SIGPIPE, SIG_IGN);
  Pipe in = streams.input ? Pipe{} : make_pipe();
  Pipe out = streams.output ? Pipe{} : make_pipe();
  Pipe err = streams.errors ? Pipe{} : make_pipe();
  // False only when the caller supplied both output streams. Both from_child_ entries are then -1
  // from the start, which must not be taken for the program having closed its output.
  collecting_ = !streams.output || !streams.errors;
  try {
    child_ = start_program(command, streams.input.value_or(in.read_end),
                           streams.output.value_or(out.write_end),
                           streams.errors.value_or(err.write_end));
  } catch (...) {
    // The destructor does not run for an object whose constructor throws, so the pipes are closed
    // here.
    for (int* fd : {&in.read_end, &in.write_end, &out.read_end, &out.write_end, &err.read_end,
                    &err.write_end}) {
      close_if_open(*fd);
    }
    throw;
  }
  // The program's ends must be closed on this side: while this process held a write end of an
  // output pipe, reading it would never reach end of file.
  close_if_open(in.read_end);
  close_if_open(out.write_end);
  close_if_open(err.write_end);
  to_child_ = in.write_end;
  from_child_[0] = out.read_end;
  from_child_[1] = err.read_end;
}

RunningProgram::~RunningProgram() {
  // Once the child has been reaped its process id may belong to another process, so it is killed
  // only before that. The wait then leaves no zombie.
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

// Moves data both ways until done() holds, and returns false if the deadline passes first. done()
// is tested before the clock, so a condition already met succeeds even with an expired deadline.
// Output is read while input is still being sent, so run_ can grow during any call.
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
    // The 20 ms limit lets the loop notice the program's end and the deadline even when no pipe
    // has anything to report.
    const int ready = poll(fds, 3, ended_ ? 0 : 20);
    if (ready < 0) {
      if (errno == EINTR) continue;
      throw std::runtime_error("poll failed");
    }
    if (ready == 0) {
      // The program may have written between the last quiet poll and the check that found it
      // ended, so drained_ is set only after a further poll, without waiting, is quiet too.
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
      // Any event leads to a read, including a hang-up without data; that read returns 0 and
      // closes the pipe.
      if (fds[i + 1].revents == 0) continue;
      char buffer[65536];
      const ssize_t got = read(from_child_[i], buffer, sizeof buffer);
      if (got > 0) {
        into[i]->append(buffer, static_cast<std::size_t>(got));
      } else {
        close_if_open(from_child_[i]);
      }
    }
    // With every collected stream closed there is nothing left to poll for, so this blocks until
    // the program itself exits and its status is known.
    if (collecting_ && from_child_[0] < 0 && from_child_[1] < 0) {
      while (!ended_) {
        ended_ = waitpid(child_, &status_, 0) == child_ || errno != EINTR;
      }
      drained_ = true;
    }
  }
  return true;
}

// A piece of 0 offers all pending text to each write; otherwise a write takes at most that many
// bytes, so 10 bytes with a piece of 4 go as 4, 4 and 2. Text still unsent when the program ends
// is dropped.
void RunningProgram::send(const std::string& text, std::size_t piece) {
  if (to_child_ < 0) return;
  pending_ += text;
  piece_ = piece;
  pump(Deadline::max(), [this] { return pending_.empty() || drained_; });
  pending_.clear();
}

void RunningProgram::close_input() { close_if_open(to_child_); }

// The search covers all output collected so far, so text that came before the call matches at
// once. It is repeated after pump() because pump() also succeeds when the program ends without
// writing the text.
bool RunningProgram::wait_for_output(const std::string& text, double seconds) {
  return pump(after(seconds),
              [&] { return run_.output.find(text) != std::string::npos || drained_; }) &&
         run_.output.find(text) != std::string::npos;
}

bool RunningProgram::wait_for_end(double seconds) {
  return pump(after(seconds), [this] { return drained_; });
}

// Input is closed first so that a program reading to the end of its input can stop. drained_ is
// set only after the child is reaped, so status_ is valid by then.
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

std::vector<std::string> session_names() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(TRANSCRIPT_DIR)) {
    if (entry.path().extension() == ".in") names.push_back(entry.path().stem().string());
  }
  // Directory iteration has no specified order; sorting gives the same order on each run.
  std::sort(names.begin(), names.end());
  return names;
}

namespace {

std::string transcript_file(const std::string& file_name) {
  std::ifstream file(std::string(TRANSCRIPT_DIR) + "/" + file_name, std::ios::binary);
  if (!file) throw std::runtime_error("no transcript file " + file_name);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

}  // namespace

// The prefix of a session's name decides how the program is started for it; a name with neither
// prefix gets no arguments.
std::vector<std::string> session_arguments(const std::string& name) {
  if (name.rfind("langkah_", 0) == 0) return {"--langkah"};
  if (name.rfind("latihan_", 0) == 0) return {"--latihan=" + std::string(practice_code)};
  return {};
}

std::string transcript(const std::string& name) { return transcript_file(name + ".txt"); }

std::string session_input(const std::string& name) { return transcript_file(name + ".in"); }

PeakMemory::PeakMemory() {
  if (access("/usr/bin/time", X_OK) != 0) {
    throw std::runtime_error("GNU time (/usr/bin/time, Debian package time) is not installed");
  }
  const char* folder = std::getenv("TMPDIR");
  figure_ = std::string(folder != nullptr && *folder != '\0' ? folder : "/tmp") +
            "/tarvelimo_peak_memory_XXXXXX";
  // mkstemp replaces the Xs in place, so figure_ now holds the real name. The file is created here
  // and closed at once, for time to write to later through -o.
  const int file = mkstemp(figure_.data());
  if (file < 0) throw std::runtime_error("cannot make " + figure_);
  close(file);
}

PeakMemory::~PeakMemory() { std::remove(figure_.c_str()); }

std::vector<std::string> PeakMemory::command(const std::vector<std::string>& program) const {
  std::vector<std::string> words = {"/usr/bin/time", "-f", "%M", "-o", figure_};
  words.insert(words.end(), program.begin(), program.end());
  return words;
}

// Meaningful only after the wrapped command has ended. Gives 0 when the file does not begin with a
// number, as when it is still empty.
long PeakMemory::kib() const {
  long kib = 0;
  std::ifstream(figure_) >> kib;
  return kib;
}
