#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct ProgramRun {
  std::string output;  ///< all that the program wrote to standard output
  std::string errors;  ///< all that it wrote to standard error
  int status;          ///< its exit status, or 128 plus the signal that ended it
};

/// A program started with its standard output and error on pipes to this process, for a test to
/// talk to while it runs. Whatever it writes is collected whenever this waits for anything.
class RunningProgram {
 public:
  /// Starts `command` (a program and its arguments). Its standard input is a pipe from this
  /// process or, when `input` is given, that descriptor, or nothing at all for -1.
  explicit RunningProgram(const std::vector<std::string>& command,
                          std::optional<int> input = std::nullopt);
  RunningProgram(const RunningProgram&) = delete;
  RunningProgram& operator=(const RunningProgram&) = delete;
  /// Kills the program if it is still running.
  ~RunningProgram();

  /// Writes `text` to the input pipe `piece` bytes at a time (all at once for 0), with a short
  /// pause between small pieces, so that the program meets it as a slow typist's.
  void send(const std::string& text, std::size_t piece = 0);
  /// Closes the input pipe: the program's input ends.
  void close_input();
  /// Waits until the output holds `text`; false when `seconds` pass first.
  bool wait_for_output(const std::string& text, double seconds);
  /// Waits until the program has ended and its output is drained; false when `seconds` pass
  /// first.
  bool wait_for_end(double seconds);
  /// Closes the input, waits for the end, and tells what the program did.
  ProgramRun finish();

  const std::string& output() const { return run_.output; }
  pid_t pid() const { return child_; }

 private:
  using Deadline = std::chrono::steady_clock::time_point;
  /// Moves bytes both ways until `done` holds; false at the deadline.
  bool pump(Deadline deadline, const std::function<bool()>& done);
  void check_ended();

  pid_t child_ = -1;
  int to_child_ = -1;
  int from_child_[2] = {-1, -1};  // standard output, standard error
  std::string pending_;           // input not yet written
  std::size_t piece_ = 0;
  bool ended_ = false;
  bool drained_ = false;
  int status_ = 0;
  ProgramRun run_{{}, {}, -1};
};

/// The output that the session `name` must give: tests/transcripts/NAME.txt.
std::string transcript(const std::string& name);

/// The input of the session `name`: tests/transcripts/NAME.in.
std::string session_input(const std::string& name);

/// Runs `command` with `input` on a pipe as its standard input, written `piece` bytes at a time
/// as RunningProgram::send writes it, and waits for it to end.
ProgramRun run_program(const std::vector<std::string>& command, const std::string& input,
                       std::size_t piece = 0);
