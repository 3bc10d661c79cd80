// The built program in surroundings that fail it: input that cannot be read, output that cannot
// be written, a reader that goes away, input that comes slowly, a program killed mid-session, and
// a token far larger than any buffer.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "expected_text.h"
#include "run_program.h"

namespace {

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

/// A file in memory that holds `text`, read from its start.
int memory_file(const std::string& text) {
  const int file = memfd_create("tarvelimo_test", MFD_CLOEXEC | MFD_ALLOW_SEALING);
  EXPECT_GE(file, 0);
  EXPECT_EQ(write(file, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  EXPECT_EQ(lseek(file, 0, SEEK_SET), 0);
  return file;
}

/// All that the file `fd` holds from its start; empty when it cannot be read.
std::string file_contents(int fd) {
  std::string text;
  char buffer[65536];
  for (ssize_t got;
       (got = pread(fd, buffer, sizeof buffer, static_cast<off_t>(text.size()))) > 0;) {
    text.append(buffer, static_cast<std::size_t>(got));
  }
  return text;
}

/// The state of `child` as the system shows it: 'R' running, 'S' asleep, 'T' stopped, and so on.
char state_of(pid_t child) {
  std::ifstream file("/proc/" + std::to_string(child) + "/stat");
  const std::string stat(std::istreambuf_iterator<char>(file), {});
  const std::size_t name_end = stat.rfind(')');
  return name_end == std::string::npos || name_end + 2 >= stat.size() ? '?' : stat[name_end + 2];
}

/// The input of a long session: its output is many times what a small pipe holds.
std::string long_session() {
  std::string input;
  for (int i = 0; i < 300; ++i) input += "A\n1\ny\n";
  return input + "A\n1\nn\n";
}

/// The number of the system call in which `child` is asleep, or "running".
std::string system_call_of(pid_t child) {
  std::ifstream file("/proc/" + std::to_string(child) + "/syscall");
  std::string number;
  file >> number;
  return number;
}

/// True when `child` is asleep in poll(2), as the program is only while it waits for a
/// descriptor that would block.
bool is_polling(pid_t child) {
  const std::string number = system_call_of(child);
#ifdef SYS_poll
  if (number == std::to_string(SYS_poll)) return true;
#endif
  return number == std::to_string(SYS_ppoll);
}

/// True when `child` is asleep in read(2), waiting on a descriptor that blocks.
bool is_reading(pid_t child) { return system_call_of(child) == std::to_string(SYS_read); }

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

/// The program started by a shell that runs `words` first and then the program as "$0", with
/// nothing preloaded: a library preloaded into the tests (libfaketime, as reprotest runs a build)
/// opens descriptors and writes to standard error as every program starts, so a closed standard
/// input or a small memory limit would meet that library rather than the program.
std::vector<std::string> after_shell(const std::string& words) {
  return {"/bin/sh", "-c", "unset LD_PRELOAD; " + words + " exec \"$0\"", TARVELIMO_PROGRAM};
}

/// Expects `run` to have given the session `name` whole: its transcript, nothing on standard
/// error, and status 0.
void expect_whole_session(const ProgramRun& run, const std::string& name) {
  EXPECT_EQ(run.output, transcript(name));
  EXPECT_EQ(run.errors, "");
  EXPECT_EQ(run.status, 0);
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
  const std::vector<std::string> program = {TARVELIMO_PROGRAM};
  struct Case {
    const char* name;
    std::vector<std::string> command;
    std::optional<int> input;  // the program's standard input; a pipe from the test if none
    const char* output;
  };
  const Case cases[] = {
      {"closed", after_shell("exec <&-;"), std::nullopt, "end_of_input_at_choice"},
      {"a directory", program, open("/", O_RDONLY | O_CLOEXEC), "end_of_input_at_choice"},
      {"open for writing only", program, open("/dev/null", O_WRONLY | O_CLOEXEC),
       "end_of_input_at_choice"},
      {"a socket reset in the middle of a number", program, reset_socket("A\n12"),
       "end_of_input_at_number"},
  };
  for (const Case& c : cases) {
    RunningProgram running(c.command, c.input);
    if (c.input) close(*c.input);
    const ProgramRun run = running.finish();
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
  // Standard input is a pipe that stays open and empty: a program that missed the failure would
  // wait for an answer forever.
  const std::string menu = transcript("end_of_input_at_choice");
  const std::string menu_lines = menu.substr(0, menu.rfind("Masukkan pilihan : "));
  const int sealed = memory_file("");
  ASSERT_EQ(fcntl(sealed, F_ADD_SEALS, F_SEAL_WRITE), 0);  // writes fail with EPERM
  struct Case {
    const char* name;
    int output;
    std::string shell;  // starts the program, "$0"
    std::string written;
  };
  const Case cases[] = {
      {"a full device", open("/dev/full", O_WRONLY | O_CLOEXEC), "exec \"$0\"", ""},
      {"a file sealed against writes", sealed, "exec \"$0\"", ""},
      // The menu fits and its prompt does not: the failure is found by the flush before the read.
      {"a file limited to the menu's lines", memory_file(""),
       "trap '' XFSZ; exec prlimit --fsize=" + std::to_string(menu_lines.size()) + " \"$0\"",
       menu_lines},
  };
  for (const Case& c : cases) {
    RunningProgram program({"/bin/sh", "-c", c.shell, TARVELIMO_PROGRAM},
                           ProgramStreams{std::nullopt, c.output, std::nullopt});
    if (!program.wait_for_end(30)) {
      ADD_FAILURE() << c.name << ": still running";
      close(c.output);
      continue;
    }
    const ProgramRun run = program.finish();
    EXPECT_EQ(run.status, 1) << c.name;
    EXPECT_EQ(run.errors, write_error) << c.name;
    EXPECT_EQ(file_contents(c.output), c.written) << c.name;
    close(c.output);
  }
}

TEST(Hostile, PracticeFailsAsTheConverterDoes) {
  // The practice reads and writes through the converter's one way in: the same failures, told the
  // same way, with the same statuses, at its choices and in the middle of an answer.
  const std::string practice = "--latihan=" + std::string(practice_code);
  std::vector<std::string> program = {TARVELIMO_PROGRAM, practice};
  const std::string set = transcript("latihan_end_of_input_in_a_set");
  const std::string to_choice =
      set.substr(0, set.find("Masukkan pilihan : ") + std::string("Masukkan pilihan : ").size());
  const std::string to_answer =
      set.substr(0, set.find("Jawaban : ") + std::string("Jawaban : ").size());
  struct Case {
    const char* name;
    std::vector<std::string> command;
    std::optional<int> input;
    std::string output;
  };
  const std::vector<std::string> closed = {"/bin/sh", "-c",
                                           "unset LD_PRELOAD; exec <&-; exec \"$0\" \"$1\"",
                                           TARVELIMO_PROGRAM, practice};
  const Case cases[] = {
      {"closed", closed, std::nullopt, to_choice + "\n"},
      {"a directory", program, open("/", O_RDONLY | O_CLOEXEC), to_choice + "\n"},
      // An answer cut short by a failed read is no answer.
      {"a socket reset in the middle of an answer", program, reset_socket("A\n1\n1\n111"),
       to_answer + "\n"},
  };
  for (const Case& c : cases) {
    RunningProgram running(c.command, c.input);
    if (c.input) close(*c.input);
    const ProgramRun run = running.finish();
    EXPECT_EQ(run.status, 1) << c.name;
    EXPECT_EQ(run.errors, read_error) << c.name;
    EXPECT_EQ(run.output, c.output) << c.name;
  }

  for (const std::string input : {"", "A\n1\n2\n1\n1\n1\n1\n1\nn\n", "A\n1\n"}) {
    const ProgramRun run = run_program(
        {"/bin/sh", "-c", "exec \"$0\" \"$1\" >/dev/full", TARVELIMO_PROGRAM, practice}, input);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.errors, write_error);
  }

  // The output fills up in a question's prompt, with the input a pipe that stays open and empty:
  // the program ends at once rather than waiting for an answer.
  const int output = memory_file("");
  RunningProgram limited({"/bin/sh", "-c",
                          "trap '' XFSZ; exec prlimit --fsize=" +
                              std::to_string(to_answer.size() - 3) + " \"$0\" \"$1\"",
                          TARVELIMO_PROGRAM, practice},
                         ProgramStreams{std::nullopt, output, std::nullopt});
  limited.send("A\n1\n1\n");
  ASSERT_TRUE(limited.wait_for_end(30)) << "still running";
  const ProgramRun run = limited.finish();
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.errors, write_error);
  EXPECT_EQ(file_contents(output), to_answer.substr(0, to_answer.size() - 3));
  close(output);
}

TEST(Hostile, OutputCutShortEndsOnALineEnd) {
  // Each line is handed to the system as it ends, so that a program killed mid-session leaves
  // whole lines. A pipe of one page that no one reads stops the program at its first write that
  // does not fit; what the pipe holds then is what a killed program leaves.
  const std::string input = long_session();
  const std::string expected = run_program({TARVELIMO_PROGRAM}, input).output;
  const int session = memory_file(input);
  int ends[2];
  ASSERT_EQ(pipe2(ends, O_CLOEXEC), 0);
  ASSERT_GT(fcntl(ends[1], F_SETPIPE_SZ, 4096), 0);
  RunningProgram program({TARVELIMO_PROGRAM}, ProgramStreams{session, ends[1], std::nullopt});
  close(session);
  close(ends[1]);
  ASSERT_TRUE(eventually([&] { return unread(ends[0]) > 0 && state_of(program.pid()) == 'S'; }));
  kill(program.pid(), SIGKILL);
  EXPECT_EQ(program.finish().status, 128 + SIGKILL);
  ASSERT_EQ(fcntl(ends[0], F_SETFL, O_NONBLOCK), 0);
  std::string output;
  read_available(ends[0], output);
  close(ends[0]);
  ASSERT_FALSE(output.empty());
  EXPECT_EQ(output.back(), '\n') << output.substr(output.rfind('\n') + 1);
  EXPECT_EQ(expected.compare(0, output.size(), output), 0);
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
  // that every read first finds the pipe empty. The last comes with the end of input, both
  // before the program wakes: it is stopped while they come, and its wait then sees at once the
  // answer there and the writer gone.
  for (const std::string piece : {"A\n", "1", "0\n", "n\n"}) {
    ASSERT_TRUE(eventually([&] { return unread(ends[0]) == 0 && is_polling(program.pid()); }))
        << "never waited for: " << piece;
    const bool last = piece == "n\n";
    if (last) {
      kill(program.pid(), SIGSTOP);
      ASSERT_TRUE(eventually([&] { return state_of(program.pid()) == 'T'; }));
    }
    EXPECT_EQ(write(ends[1], piece.data(), piece.size()), static_cast<ssize_t>(piece.size()));
    if (last) {
      close(ends[1]);
      kill(program.pid(), SIGCONT);
    }
  }
  close(ends[0]);
  expect_whole_session(program.finish(), "decimal");
}

TEST(Hostile, ReadInterruptedByAStopIsTriedAgain) {
  // On a socket with a receive timeout, a read that waits is interrupted (EINTR) when the program
  // is stopped and continued, as a user's Ctrl-Z and fg would: it is no failure.
  int ends[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
  const timeval timeout = {60, 0};
  ASSERT_EQ(setsockopt(ends[0], SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout), 0);
  RunningProgram program({TARVELIMO_PROGRAM}, ends[0]);
  close(ends[0]);
  ASSERT_TRUE(eventually([&] { return is_reading(program.pid()); }));
  kill(program.pid(), SIGSTOP);
  ASSERT_TRUE(eventually([&] { return state_of(program.pid()) == 'T'; }));
  kill(program.pid(), SIGCONT);
  const std::string input = session_input("decimal");
  ASSERT_EQ(write(ends[1], input.data(), input.size()), static_cast<ssize_t>(input.size()));
  close(ends[1]);
  expect_whole_session(program.finish(), "decimal");
}

TEST(Hostile, LongMessageAfterAWaitIsReportedNotDropped) {
  // A non-blocking socket that keeps messages apart, empty until the program waits in poll; then
  // one message longer than a read takes, which the read would cut.
  int ends[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, ends), 0);
  RunningProgram program({TARVELIMO_PROGRAM}, ends[0]);
  close(ends[0]);
  ASSERT_TRUE(eventually([&] { return is_polling(program.pid()); }));
  const std::string message = "A\n" + std::string(12003, '1') + "\nn\n";
  ASSERT_EQ(send(ends[1], message.data(), message.size(), 0), static_cast<ssize_t>(message.size()));
  close(ends[1]);
  const ProgramRun run = program.finish();
  EXPECT_EQ(run.output, transcript("end_of_input_at_choice"));
  EXPECT_EQ(run.errors, read_error);
  EXPECT_EQ(run.status, 1);
}

TEST(Hostile, NonBlockingOutputIsWaitedForAndNothingIsLost) {
  // A session whose output is many times what the pipe holds, on a pipe that the reader leaves
  // full until the program waits in poll, and then empties.
  const std::string input = long_session();
  const std::string expected = run_program({TARVELIMO_PROGRAM}, input).output;
  const int session = memory_file(input);

  int ends[2];
  ASSERT_EQ(pipe2(ends, O_CLOEXEC | O_NONBLOCK), 0);
  const int capacity = fcntl(ends[1], F_SETPIPE_SZ, 4096);
  ASSERT_GT(capacity, 0);
  ASSERT_LT(static_cast<std::size_t>(capacity) * 10, expected.size());
  RunningProgram program({TARVELIMO_PROGRAM}, ProgramStreams{session, ends[1], std::nullopt});
  const pid_t child = program.pid();
  close(session);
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
  const ProgramRun run = program.finish();
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.errors, "");
  EXPECT_GT(waits, 0);
  EXPECT_EQ(output.size(), expected.size());
  EXPECT_TRUE(output == expected);
}

TEST(Hostile, AnswerToTheCommandLineWaitsForANonBlockingOutput) {
  // A non-blocking pipe that is full before the program starts, and is emptied only once the
  // program waits in poll: the answer must wait for the room, as the dialogue does.
  for (const char* option : {"--help", "--version"}) {
    const std::string expected = run_program({TARVELIMO_PROGRAM, option}, "").output;
    int ends[2];
    ASSERT_EQ(pipe2(ends, O_CLOEXEC | O_NONBLOCK), 0);
    const std::string filler(65536, '.');
    std::size_t filled = 0;
    for (ssize_t put; (put = write(ends[1], filler.data(), filler.size())) > 0;) {
      filled += static_cast<std::size_t>(put);
    }
    RunningProgram program({TARVELIMO_PROGRAM, option},
                           ProgramStreams{std::nullopt, ends[1], std::nullopt});
    close(ends[1]);
    ASSERT_TRUE(eventually([&] { return is_polling(program.pid()); })) << option;

    std::string output;
    while (read_available(ends[0], output)) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    close(ends[0]);
    const ProgramRun run = program.finish();
    EXPECT_EQ(run.status, 0) << option;
    EXPECT_EQ(run.errors, "") << option;
    EXPECT_EQ(output, std::string(filled, '.') + expected) << option;
  }
}

TEST(Hostile, ReaderThatGoesAwayWhileTheProgramWaitsEndsItAsOnABlockingPipe) {
  // The program waits in poll for room in a full non-blocking pipe, and the reader leaves: its
  // next write meets the missing reader as on a blocking pipe, by SIGPIPE or, ignored, a failure.
  struct Case {
    const char* shell;  // starts the program, "$0"
    int status;
    const std::string& errors;
  };
  const std::string none;
  for (const Case& c : {Case{"exec \"$0\"", 128 + SIGPIPE, none},
                        Case{"trap '' PIPE; exec \"$0\"", 1, write_error}}) {
    const int session = memory_file(long_session());
    int ends[2];
    ASSERT_EQ(pipe2(ends, O_CLOEXEC | O_NONBLOCK), 0);
    ASSERT_GT(fcntl(ends[1], F_SETPIPE_SZ, 4096), 0);
    RunningProgram program({"/bin/sh", "-c", c.shell, TARVELIMO_PROGRAM},
                           ProgramStreams{session, ends[1], std::nullopt});
    close(session);
    close(ends[1]);
    ASSERT_TRUE(eventually([&] { return is_polling(program.pid()); })) << c.shell;
    close(ends[0]);
    if (!program.wait_for_end(30)) {
      ADD_FAILURE() << c.shell << ": still running";
      continue;
    }
    const ProgramRun run = program.finish();
    EXPECT_EQ(run.status, c.status) << c.shell;
    EXPECT_EQ(run.errors, c.errors) << c.shell;
  }
}

TEST(Hostile, FailureMessageIsOneWrite) {
  // On a datagram socket every write arrives as a message of its own.
  int ends[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends), 0);
  const int input = open("/", O_RDONLY | O_CLOEXEC);
  const int output = open("/dev/null", O_WRONLY | O_CLOEXEC);
  RunningProgram program({TARVELIMO_PROGRAM}, ProgramStreams{input, output, ends[1]});
  close(input);
  close(output);
  close(ends[1]);
  EXPECT_EQ(program.finish().status, 1);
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
    const ProgramRun run =
        run_program(after_shell("ulimit -v " + std::to_string(kib) + ";"), "A\n10\nn\n");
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
  const PeakMemory peak;
  const ProgramRun run = run_program(peak.command({TARVELIMO_PROGRAM}), input);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output, expected_output);
  return peak.kib();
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
