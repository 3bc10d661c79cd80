#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

/// The descriptors that a program started by a test gets as its standard input, output and error.
/// One not given is a pipe to or from the test; -1 leaves it closed.
struct ProgramStreams {
  std::optional<int> input;
  std::optional<int> output;
  std::optional<int> errors;
};

/// Starts `command` (a program, found on the PATH, and its arguments) with `input`, `output` and
/// `errors` as its standard streams (-1 for closed) and SIGPIPE at its default; its process id.
/// Throws std::runtime_error when it cannot be started.
pid_t start_program(const std::vector<std::string>& command, int input, int output, int errors);

/// Waits for the started program `child` to end; its exit status, or 128 plus the signal that
/// ended it.
int wait_for_exit(pid_t child);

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
  /// Starts `command` with `streams` as its standard streams; what it writes to one not given is
  /// collected.
  RunningProgram(const std::vector<std::string>& command, const ProgramStreams& streams);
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
  bool collecting_ = false;  // output or errors come on a pipe to this process
  bool ended_ = false;
  bool drained_ = false;
  int status_ = 0;
  ProgramRun run_{{}, {}, -1};
};

/// The names of the sessions: each NAME with an input tests/transcripts/NAME.in, in order.
std::vector<std::string> session_names();

/// The code of every practice session: the same questions wherever they are asked.
inline constexpr char practice_code[] = "4821";

/// The arguments that the session `name` is run with: --langkah, for the working, where its name
/// begins with "langkah_"; --latihan with practice_code, for the practice, where it begins with
/// "latihan_"; none for the others.
std::vector<std::string> session_arguments(const std::string& name);

/// The output that the session `name` must give: tests/transcripts/NAME.txt.
std::string transcript(const std::string& name);

/// The input of the session `name`: tests/transcripts/NAME.in.
std::string session_input(const std::string& name);

/// Runs `command` with `input` on a pipe as its standard input, written `piece` bytes at a time
/// as RunningProgram::send writes it, and waits for it to end.
ProgramRun run_program(const std::vector<std::string>& command, const std::string& input,
                       std::size_t piece = 0);

/// A measure of the peak resident memory of one program run, as GNU time (/usr/bin/time) takes
/// it: GNU time starts the program from a process of its own, smaller than any test, whose pages
/// would otherwise count as the program's.
class PeakMemory {
 public:
  /// Makes a file of its own for the figure, since copies of a test may run side by side. Throws
  /// std::runtime_error when GNU time is not installed.
  PeakMemory();
  PeakMemory(const PeakMemory&) = delete;
  PeakMemory& operator=(const PeakMemory&) = delete;
  ~PeakMemory();

  /// `program` (a command) run under GNU time, which leaves the figure in this one's file.
  std::vector<std::string> command(const std::vector<std::string>& program) const;
  /// The peak of the last run of command() that has ended, in KiB; 0 when there is none.
  long kib() const;

 private:
  std::string figure_;
};
