// The built program in surroundings that fail it: input that cannot be read, output that cannot
// be written, a reader that goes away, input that comes slowly, and a token far larger than any
// buffer.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "run_program.h"

namespace {

const std::string read_error = "tarvelimo: tidak dapat membaca masukan standar\n";
const std::string write_error = "tarvelimo: tidak dapat menulis ke keluaran standar\n";

/// A stream socket whose peer has gone with `sent` delivered and then reset the connection:
/// the peer closed with bytes of ours unread, so a read past `sent` fails with ECONNRESET.
int reset_socket(const std::string& sent) {
  int ends[2];
  EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
  EXPECT_EQ(write(ends[1], sent.data(), sent.size()), static_cast<ssize_t>(sent.size()));
  EXPECT_EQ(write(ends[0], "x", 1), 1);
  close(ends[1]);
  return ends[0];
}

/// Starts `command` with the given descriptors as its standard input, output and error.
pid_t spawn(const std::vector<std::string>& command, int input, int output, int errors) {
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_adddup2(&files, input, STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&files, output, STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&files, errors, STDERR_FILENO);
  std::vector<char*> argv;
  for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  pid_t child = -1;
  EXPECT_EQ(posix_spawn(&child, argv[0], &files, nullptr, argv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&files);
  return child;
}

/// Waits for `child` to end; its exit status, or 128 plus the signal that ended it.
int exit_status(pid_t child) {
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

/// True when `child` is asleep in poll(2), as the program is only while it waits for a
/// descriptor that would block.
bool is_polling(pid_t child) {
  std::ifstream file("/proc/" + std::to_string(child) + "/syscall");
  std::string number;
  file >> number;
#ifdef SYS_poll
  if (number == std::to_string(SYS_poll)) return true;
#endif
  return number == std::to_string(SYS_ppoll);
}

/// How many bytes wait unread in the pipe whose read end is `fd`.
int unread(int fd) {
  int count = 0;
  EXPECT_EQ(ioctl(fd, FIONREAD, &count), 0);
  return count;
}

/// True when no one holds the write end of the pipe whose read end is `fd` any more.
bool writer_gone(int fd) {
  pollfd pipe = {fd, POLLIN, 0};
  return poll(&pipe, 1, 0) == 1 && (pipe.revents & POLLHUP) != 0;
}

/// Appends to `text` all that the non-blocking pipe `fd` holds; false once its writer has gone
/// and it is empty.
bool read_available(int fd, std::string& text) {
  for (;;) {
    char buffer[65536];
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got <= 0) return got < 0 && errno == EAGAIN;
    text.append(buffer, static_cast<std::size_t>(got));
  }
}

/// Waits up to 30 seconds for `ready`, looking every millisecond; false when it never holds.
template <typename Condition>
bool eventually(Condition ready) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!ready()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

TEST(Hostile, InputThatCannotBeReadIsAnErrorAfterTheOutputSoFar) {
  struct Case {
    const char* name;
    int input;  // the program's standard input; -1 for none
    const char* output;
  };
  const Case cases[] = {
      {"closed", -1, "end_of_input_at_choice"},
      {"a directory", open("/", O_RDONLY | O_CLOEXEC), "end_of_input_at_choice"},
      {"open for writing only", open("/dev/null", O_WRONLY | O_CLOEXEC), "end_of_input_at_choice"},
      {"a socket reset in the middle of a number", reset_socket("A\n12"), "end_of_input_at_number"},
  };
  for (const Case& c : cases) {
    RunningProgram program({TARVELIMO_PROGRAM}, c.input);
    if (c.input >= 0) close(c.input);
    const ProgramRun run = program.finish();
    EXPECT_EQ(run.status, 1) << c.name;
    EXPECT_EQ(run.errors, read_error) << c.name;
    EXPECT_EQ(run.output, transcript(c.output)) << c.name;
  }
}

TEST(Hostile, OutputThatCannotBeWrittenIsAnErrorWithOneLine) {
  for (const std::string input : {"", "A\n10\nn\n", "A\n10\ny\nB\n1\ny\n"}) {
    const ProgramRun run =
        run_program({"/bin/sh", "-c", "exec \"$0\" >/dev/full", TARVELIMO_PROGRAM}, input);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.errors, write_error);
  }
}

TEST(Hostile, OutputThatCannotBeWrittenEndsTheProgramWithoutWaitingForInput) {
  RunningProgram program({"/bin/sh", "-c", "exec \"$0\" >/dev/full", TARVELIMO_PROGRAM});
  EXPECT_TRUE(program.wait_for_end(30)) << "still waiting for input";
  const ProgramRun run = program.finish();
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.errors, write_error);
}

TEST(Hostile, EverythingWrittenIsShownBeforeTheProgramWaits) {
  // The first digit of the number has come, the rest has not: its prompt must be out already.
  RunningProgram program({TARVELIMO_PROGRAM});
  program.send("A\n1");
  EXPECT_TRUE(program.wait_for_output("Masukkan bilangan desimal      : ", 30)) << program.output();
  program.send("0\nn\n");
  const ProgramRun run = program.finish();
  EXPECT_EQ(run.output, transcript("decimal"));
  EXPECT_EQ(run.status, 0);
}

TEST(Hostile, NonBlockingInputIsWaitedFor) {
  int ends[2];
  ASSERT_EQ(pipe2(ends, O_CLOEXEC | O_NONBLOCK), 0);
  RunningProgram program({TARVELIMO_PROGRAM}, ends[0]);
  // Each piece is written only once the program has read all before it and waits in poll, so
  // that every read first finds the pipe empty.
  for (const std::string piece : {"A\n", "1", "0\n", "n\n"}) {
    ASSERT_TRUE(eventually([&] { return unread(ends[0]) == 0 && is_polling(program.pid()); }))
        << "never waited for: " << piece;
    EXPECT_EQ(write(ends[1], piece.data(), piece.size()), static_cast<ssize_t>(piece.size()));
  }
  close(ends[0]);
  close(ends[1]);
  const ProgramRun run = program.finish();
  EXPECT_EQ(run.output, transcript("decimal"));
  EXPECT_EQ(run.errors, "");
  EXPECT_EQ(run.status, 0);
}

TEST(Hostile, NonBlockingOutputIsWaitedForAndNothingIsLost) {
  // A session whose output is many times what the pipe holds, on a pipe that the reader leaves
  // full until the program waits in poll, and then empties.
  std::string input;
  for (int i = 0; i < 300; ++i) input += "A\n1\ny\n";
  input += "A\n1\nn\n";
  const std::string expected = run_program({TARVELIMO_PROGRAM}, input).output;
  std::string session = testing::TempDir() + "tarvelimo_session_XXXXXX";
  const int file = mkstemp(session.data());
  ASSERT_GE(file, 0);
  ASSERT_EQ(write(file, input.data(), input.size()), static_cast<ssize_t>(input.size()));
  ASSERT_EQ(lseek(file, 0, SEEK_SET), 0);
  std::remove(session.c_str());

  int ends[2];
  ASSERT_EQ(pipe2(ends, O_CLOEXEC | O_NONBLOCK), 0);
  const int capacity = fcntl(ends[1], F_SETPIPE_SZ, 4096);
  ASSERT_GT(capacity, 0);
  ASSERT_LT(static_cast<std::size_t>(capacity) * 10, expected.size());
  const int errors = open("/dev/null", O_WRONLY | O_CLOEXEC);
  const pid_t child = spawn({TARVELIMO_PROGRAM}, file, ends[1], errors);
  close(file);
  close(errors);
  close(ends[1]);

  std::string output;
  int waits = 0;
  for (bool more = true; more;) {
    // Let the program fill the pipe and wait for room, unless it has ended; then empty the pipe.
    ASSERT_TRUE(eventually([&] { return is_polling(child) || writer_gone(ends[0]); }));
    if (is_polling(child)) ++waits;
    more = read_available(ends[0], output);
  }
  close(ends[0]);
  EXPECT_EQ(exit_status(child), 0);
  EXPECT_GT(waits, 0);
  EXPECT_EQ(output.size(), expected.size());
  EXPECT_TRUE(output == expected);
}

TEST(Hostile, FailureMessageIsOneWrite) {
  // On a datagram socket every write arrives as a message of its own.
  int ends[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends), 0);
  const int input = open("/", O_RDONLY | O_CLOEXEC);
  const int output = open("/dev/null", O_WRONLY | O_CLOEXEC);
  const pid_t child = spawn({TARVELIMO_PROGRAM}, input, output, ends[1]);
  close(input);
  close(output);
  close(ends[1]);
  EXPECT_EQ(exit_status(child), 1);
  std::vector<std::string> messages;
  char buffer[256];
  for (ssize_t got; (got = recv(ends[0], buffer, sizeof buffer, 0)) > 0;) {
    messages.emplace_back(buffer, static_cast<std::size_t>(got));
  }
  close(ends[0]);
  EXPECT_EQ(messages, std::vector<std::string>{read_error});
}

TEST(Hostile, LittleMemoryIsNeverAnAbort) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer reserves more address space than any limit here allows";
#endif
  // From too little for the loader (status 127, before the program) to enough, in steps: the
  // program either runs the session or tells that memory ran out.
  const ProgramRun full = run_program({TARVELIMO_PROGRAM}, "A\n10\nn\n");
  int sessions = 0;
  for (int kib = 2048; kib <= 12288; kib += 128) {
    const ProgramRun run = run_program(
        {"/bin/sh", "-c", "ulimit -v " + std::to_string(kib) + "; exec \"$0\"", TARVELIMO_PROGRAM},
        "A\n10\nn\n");
    if (run.status == 127) continue;
    if (run.status == 0) {
      ++sessions;
      EXPECT_EQ(run.output, full.output) << kib << " KiB";
    } else {
      EXPECT_EQ(run.status, 1) << kib << " KiB: " << run.errors;
      EXPECT_EQ(run.errors, "tarvelimo: memori tidak cukup\n") << kib << " KiB";
    }
  }
  EXPECT_GT(sessions, 0);
}

TEST(Hostile, ReaderThatGoesAwayEndsTheProgram) {
  // Endless input, and a reader that leaves after 1000 bytes. With SIGPIPE at its default the
  // program is ended by it; with SIGPIPE ignored its writes fail, and it must stop on its own.
  // timeout's 124 would mean that it ran on.
  struct Case {
    const char* shell_prefix;
    int status;
  };
  for (const Case& c : {Case{"", 128 + 13}, Case{"trap '' PIPE; ", 1}}) {
    const std::string script = std::string(c.shell_prefix) +
                               "yes 'A 1 y' | { timeout 60 \"$0\"; echo \"status $?\" >&2; } "
                               "| head -c 1000";
    const ProgramRun run = run_program({"/bin/bash", "-c", script, TARVELIMO_PROGRAM}, "");
    EXPECT_EQ(run.output.size(), 1000U);
    EXPECT_NE(run.errors.find("status " + std::to_string(c.status) + "\n"), std::string::npos)
        << run.errors;
  }
}

/// Peak resident memory of the program, in KiB, on `input`; also checks its output.
long peak_memory_kib(const std::string& input, const std::string& expected_output) {
  if (access("/usr/bin/time", X_OK) != 0) {
    ADD_FAILURE() << "GNU time (/usr/bin/time, Debian package time) is not installed";
    return 0;
  }
  // A file of this run's own: copies of the suite may run side by side.
  std::string figure = testing::TempDir() + "tarvelimo_peak_memory_XXXXXX";
  const int file = mkstemp(figure.data());
  EXPECT_GE(file, 0);
  close(file);
  const ProgramRun run =
      run_program({"/usr/bin/time", "-f", "%M", "-o", figure, TARVELIMO_PROGRAM}, input);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output, expected_output);
  long kib = 0;
  std::ifstream(figure) >> kib;
  std::remove(figure.c_str());
  return kib;
}

TEST(Hostile, HundredMegabyteTokenInTheMemoryOfAShortSession) {
  // Answered like any other over-long token, and no more memory than a short session needs.
  const std::string over_long = "A\n" + std::string(100, '1') + "\nn\n";
  const ProgramRun short_run = run_program({TARVELIMO_PROGRAM}, over_long);
  const long short_kib = peak_memory_kib(over_long, short_run.output);

  const std::string huge = "A\n" + std::string(100 << 20, '1') + "\nn\n";
  const long huge_kib = peak_memory_kib(huge, short_run.output);
  // The peak of the same run varies by a hundred KiB or so, as the loader's pages fall.
  EXPECT_GT(short_kib, 0);
  EXPECT_LE(huge_kib, short_kib + 512) << "a short session peaks at " << short_kib << " KiB";
}

}  // namespace
