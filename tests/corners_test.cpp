// The built program at the corners of reading and writing, with each fault forced every time:
// put in by the fault library (fault_shim.cpp) or made by the descriptor given as standard input.

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <pty.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "expected_text.h"
#include "run_program.h"

namespace {

/// The faults of fault_shim.cpp, named by their variables, for the programs started while this
/// lives; and the count of their writes to standard output.
class Faults {
 public:
  using Fault = std::pair<std::string, std::string>;
  Faults(std::initializer_list<Fault> faults) : faults_(faults) {
#if defined(__SANITIZE_ADDRESS__)
    skipped_ = true;
#endif
    faults_.emplace_back("LD_PRELOAD", FAULT_SHIM);
    count_file_ = testing::TempDir() + "tarvelimo_writes_XXXXXX";
    const int file = mkstemp(count_file_.data());
    EXPECT_GE(file, 0);
    close(file);
    faults_.emplace_back("TARVELIMO_COUNT_WRITES", count_file_);
    for (const auto& [name, value] : faults_) setenv(name.c_str(), value.c_str(), 1);
  }
  Faults(const Faults&) = delete;
  Faults& operator=(const Faults&) = delete;
  ~Faults() {
    for (const auto& fault : faults_) unsetenv(fault.first.c_str());
    unlink(count_file_.c_str());
  }

  /// True where the library cannot be put in: a program built with AddressSanitizer refuses it.
  bool skipped() const { return skipped_; }

  /// How many writes to standard output the last program started made; -1 when it did not tell.
  long writes() const {
    std::ifstream file(count_file_);
    long count = -1;
    file >> count;
    return count;
  }

 private:
  std::vector<Fault> faults_;
  std::string count_file_;
  bool skipped_ = false;
};

#define SKIP_WITHOUT(faults) \
  if ((faults).skipped()) GTEST_SKIP() << "AddressSanitizer refuses a preloaded library"

/// A pipe that holds `input`, its writer gone: every byte is there before the program starts.
int filled_pipe(const std::string& input) {
  int ends[2];
  EXPECT_EQ(pipe2(ends, O_CLOEXEC), 0);
  EXPECT_EQ(write(ends[1], input.data(), input.size()), static_cast<ssize_t>(input.size()));
  close(ends[1]);
  return ends[0];
}

/// Runs the program, with `arguments`, on `input` and closes it.
ProgramRun run_on(int input, const std::vector<std::string>& arguments = {}) {
  std::vector<std::string> command = {TARVELIMO_PROGRAM};
  command.insert(command.end(), arguments.begin(), arguments.end());
  RunningProgram program(command, input);
  ProgramRun run = program.finish();
  if (input >= 0) close(input);
  return run;
}

std::size_t lines_in(const std::string& text) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

/// The writes in which the program hands `output` to the system when every answer is there
/// before it starts: a line each, but for the first prompt, which goes out alone before the
/// first read.
std::vector<std::string> writes_of(const std::string& output) {
  const std::string first_prompt = "Masukkan pilihan : ";
  const std::size_t first_read = output.find(first_prompt) + first_prompt.size();
  std::vector<std::string> writes;
  for (std::size_t start = 0; start < output.size();) {
    const std::size_t line_end = output.find('\n', start);
    std::size_t end = line_end == std::string::npos ? output.size() : line_end + 1;
    if (start < first_read && end > first_read) end = first_read;
    writes.push_back(output.substr(start, end - start));
    start = end;
  }
  return writes;
}

/// The first `count` lines of `text`.
std::string first_lines(const std::string& text, std::size_t count) {
  std::size_t end = 0;
  for (std::size_t i = 0; i < count; ++i) end = text.find('\n', end) + 1;
  return text.substr(0, end);
}

TEST(Corners, NoHeapLeftIsNoAbort) {
  // A read failure was once thrown, and an exception needs memory.
  const Faults faults{{"TARVELIMO_NO_HEAP", "1"}};
  SKIP_WITHOUT(faults);
  struct Case {
    const char* name;
    int input;
    int status;
    std::string output;
    std::string errors;
  };
  const Case cases[] = {
      {"a directory", open("/", O_RDONLY | O_CLOEXEC), 1, transcript("end_of_input_at_choice"),
       read_error},
      {"closed", -1, 1, transcript("end_of_input_at_choice"), read_error},
  };
  for (const Case& c : cases) {
    const ProgramRun run = run_on(c.input);
    EXPECT_EQ(run.status, c.status) << c.name << ": " << run.errors;
    EXPECT_EQ(run.output, c.output) << c.name;
    EXPECT_EQ(run.errors, c.errors) << c.name;
  }

  // Nor does any session need the heap: "memori tidak cukup" is for a platform whose streams
  // allocate (Windows'), never reached here.
  for (const std::string& name : session_names()) {
    const ProgramRun run = run_on(filled_pipe(session_input(name)), session_arguments(name));
    EXPECT_EQ(run.status, 0) << name << ": " << run.errors;
    EXPECT_EQ(run.output, transcript(name)) << name;
  }
  // A practice without a code takes one at random, from the clocks alone.
  const ProgramRun practice = run_on(filled_pipe("a\n1\n2\n0\n0\n0\n0\n0\nn\n"), {"--latihan"});
  EXPECT_EQ(practice.status, 0) << practice.errors;
  EXPECT_NE(practice.output.find("Nilai: "), std::string::npos) << practice.output;
}

/// Standard input for the program and the end that a user writes to.
struct Connection {
  int input;
  int user;
};

/// A TCP connection on the loopback whose reading end wakes a reader only at two bytes.
Connection socket_with_low_water_mark() {
  const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  EXPECT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), size), 0);
  EXPECT_EQ(listen(listener, 1), 0);
  EXPECT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size), 0);
  const int user = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  EXPECT_EQ(connect(user, reinterpret_cast<sockaddr*>(&address), size), 0);
  const int input = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
  close(listener);
  const int low_water = 2;
  EXPECT_EQ(setsockopt(input, SOL_SOCKET, SO_RCVLOWAT, &low_water, sizeof low_water), 0);
  return {input, user};
}

/// A Unix stream socket whose reading end wakes a reader only at two bytes, where poll says that
/// one byte is enough.
Connection unix_socket_with_low_water_mark() {
  int ends[2];
  EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
  const int low_water = 2;
  EXPECT_EQ(setsockopt(ends[0], SOL_SOCKET, SO_RCVLOWAT, &low_water, sizeof low_water), 0);
  return {ends[0], ends[1]};
}

/// A terminal as `stty -icanon min 2` leaves it: a read returns only at two bytes.
Connection terminal_wanting_two_bytes() {
  int user = -1;
  int input = -1;
  EXPECT_EQ(openpty(&user, &input, nullptr, nullptr, nullptr), 0);
  termios mode = {};
  EXPECT_EQ(tcgetattr(input, &mode), 0);
  mode.c_lflag &= ~static_cast<tcflag_t>(ICANON);
  mode.c_cc[VMIN] = 2;
  mode.c_cc[VTIME] = 0;
  EXPECT_EQ(tcsetattr(input, TCSANOW, &mode), 0);
  fcntl(user, F_SETFD, FD_CLOEXEC);
  fcntl(input, F_SETFD, FD_CLOEXEC);
  return {input, user};
}

TEST(Corners, PromptIsShownWhenTheReadWouldWaitWithBytesWaiting) {
  // One byte of the answer is there before the program starts, and the read would still wait,
  // whatever poll says.
  const std::string answers = session_input("decimal");
  const std::string menu = transcript("end_of_input_at_choice");
  struct Reader {
    const char* name;
    Connection (*connect)();
  };
  const Reader readers[] = {{"a socket with SO_RCVLOWAT 2", socket_with_low_water_mark},
                            {"a Unix socket with SO_RCVLOWAT 2", unix_socket_with_low_water_mark},
                            {"a terminal in -icanon min 2", terminal_wanting_two_bytes}};
  for (const auto& [name, connect] : readers) {
    const Connection connection = connect();
    ASSERT_EQ(write(connection.user, answers.data(), 1), 1);
    RunningProgram program({TARVELIMO_PROGRAM}, connection.input);
    close(connection.input);
    EXPECT_TRUE(program.wait_for_output(menu.substr(0, menu.size() - 1), 10))
        << name << ": " << program.output();
    ASSERT_EQ(write(connection.user, answers.data() + 1, answers.size() - 1),
              static_cast<ssize_t>(answers.size() - 1));
    ASSERT_TRUE(program.wait_for_end(10)) << name << ": " << program.output();
    const ProgramRun run = program.finish();
    close(connection.user);
    EXPECT_EQ(run.status, 0) << name;
    EXPECT_EQ(run.output, transcript("decimal")) << name;
  }
}

TEST(Corners, PromptCostsAWriteOnlyWhenItsAnswerIsNotThere) {
  const std::string input = session_input("decimal");
  const std::string output = transcript("decimal");
  const std::vector<std::string> prompts = {
      "Masukkan pilihan : ", "Masukkan bilangan desimal      : ", "Ingin coba lagi (Y/N) ? "};
  const Faults faults{};
  SKIP_WITHOUT(faults);

  // Every answer there before the program starts: the first prompt goes out alone, before the
  // first read, which might wait; then each line of output is one write, the prompts going out
  // with the line that follows them.
  const ProgramRun ahead = run_on(filled_pipe(input));
  EXPECT_EQ(ahead.output, output);
  EXPECT_EQ(faults.writes(), static_cast<long>(writes_of(output).size()));

  // Each answer sent only once its prompt is out: each prompt is a write of its own, before the
  // program waits.
  RunningProgram program({TARVELIMO_PROGRAM});
  std::size_t answer_start = 0;
  std::size_t shown = 0;
  for (const std::string& prompt : prompts) {
    shown = output.find(prompt, shown) + prompt.size();
    ASSERT_TRUE(program.wait_for_output(output.substr(0, shown), 10)) << program.output();
    const std::size_t answer_end = input.find('\n', answer_start) + 1;
    program.send(input.substr(answer_start, answer_end - answer_start));
    answer_start = answer_end;
  }
  const ProgramRun late = program.finish();
  EXPECT_EQ(late.output, output);
  EXPECT_EQ(faults.writes(), static_cast<long>(lines_in(output) + prompts.size()));
}

TEST(Corners, PollThatFailsIsAReadFailure) {
  // Non-blocking input with nothing in it must be waited for, and a wait that fails is no reason
  // to try again.
  const Faults faults{{"TARVELIMO_POLL_FAILS", "1"}};
  SKIP_WITHOUT(faults);
  int ends[2];
  ASSERT_EQ(pipe2(ends, O_CLOEXEC | O_NONBLOCK), 0);
  RunningProgram program({TARVELIMO_PROGRAM}, ends[0]);
  close(ends[0]);
  ASSERT_TRUE(program.wait_for_end(10)) << program.output();
  close(ends[1]);
  const ProgramRun run = program.finish();
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.output, transcript("end_of_input_at_choice"));
  EXPECT_EQ(run.errors, read_error);
}

TEST(Corners, WriteThatTakesNothingIsAFailureAtOnce) {
  const Faults faults{{"TARVELIMO_WRITE_TAKES_NOTHING", "1"}};
  SKIP_WITHOUT(faults);
  RunningProgram program({TARVELIMO_PROGRAM});
  ASSERT_TRUE(program.wait_for_end(10)) << program.output();
  const ProgramRun run = program.finish();
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.errors, write_error);
  EXPECT_EQ(faults.writes(), 1);
}

TEST(Corners, FailedWriteIsTheLastWrite) {
  // Whichever write fails, what came before it is all there is, nothing is written after it,
  // and the failure is told.
  const std::vector<std::string> writes = writes_of(transcript("decimal"));
  std::string written;
  for (std::size_t failing = 1; failing <= writes.size(); ++failing) {
    const Faults faults{{"TARVELIMO_WRITE_FAILS_AT", std::to_string(failing)}};
    SKIP_WITHOUT(faults);
    const ProgramRun run = run_on(filled_pipe(session_input("decimal")));
    EXPECT_EQ(run.status, 1) << "write " << failing;
    EXPECT_EQ(run.output, written) << "write " << failing;
    written += writes[failing - 1];
    EXPECT_EQ(run.errors, write_error) << "write " << failing;
    EXPECT_EQ(faults.writes(), static_cast<long>(failing));
  }
}

TEST(Corners, FirstFailureIsTheOneTold) {
  // A terminal that hangs up, with SIGHUP ignored: the read fails, and then the writes.
  const Faults faults{{"TARVELIMO_READ_FAILS_AT", "1"}, {"TARVELIMO_HANG_UP", "1"}};
  SKIP_WITHOUT(faults);
  RunningProgram program({TARVELIMO_PROGRAM});
  ASSERT_TRUE(program.wait_for_end(10)) << program.output();
  const ProgramRun run = program.finish();
  EXPECT_EQ(run.status, 1);
  const std::string shown = transcript("end_of_input_at_choice");
  EXPECT_EQ(run.output, shown.substr(0, shown.size() - 1));
  EXPECT_EQ(run.errors, read_error);
}

TEST(Corners, NumberCutShortByTheEndIsConvertedAndByAFailureDropped) {
  const std::string input = "A\n12";
  const std::string to_prompt =
      first_lines(transcript("decimal"), 9) + "Masukkan bilangan desimal      : ";
  const ProgramRun ended = run_on(filled_pipe(input));
  EXPECT_EQ(ended.status, 0);
  EXPECT_EQ(ended.output, to_prompt +
                              "Hasil biner        : 1100\nHasil oktal        : 14\n"
                              "Hasil heksadesimal : C\n\nIngin coba lagi (Y/N) ? \n");

  const Faults faults{{"TARVELIMO_READ_FAILS_AT", "2"}};
  SKIP_WITHOUT(faults);
  const ProgramRun failed = run_on(filled_pipe(input));
  EXPECT_EQ(failed.status, 1);
  EXPECT_EQ(failed.output, to_prompt + "\n");
  EXPECT_EQ(failed.errors, read_error);
}

/// A socket of `type` that keeps messages apart (SOCK_SEQPACKET or SOCK_DGRAM), holding
/// `messages` and then the end of the input: its sender gone, and for datagrams, which have no
/// other end, an empty message.
int message_socket(int type, const std::vector<std::string>& messages) {
  int ends[2];
  EXPECT_EQ(socketpair(AF_UNIX, type | SOCK_CLOEXEC, 0, ends), 0);
  for (const std::string& message : messages) {
    EXPECT_EQ(send(ends[1], message.data(), message.size(), 0),
              static_cast<ssize_t>(message.size()));
  }
  if (type == SOCK_DGRAM) {
    EXPECT_EQ(send(ends[1], "", 0, 0), 0);
  }
  close(ends[1]);
  return ends[0];
}

TEST(Corners, MessageLongerThanAReadIsReportedNotCut) {
  struct Type {
    const char* name;
    int type;
  };
  // A session padded with blanks to `size` bytes, in one message.
  const auto padded = [](std::size_t size) {
    const std::string session = "A\n10\nn\n";
    return session + std::string(size - session.size(), ' ');
  };
  for (const auto& [name, type] :
       {Type{"SOCK_SEQPACKET", SOCK_SEQPACKET}, Type{"SOCK_DGRAM", SOCK_DGRAM}}) {
    const ProgramRun lines = run_on(message_socket(type, {"A\n", "10\n", "n\n"}));
    EXPECT_EQ(lines.status, 0) << name;
    EXPECT_EQ(lines.output, transcript("decimal")) << name;

    // A read takes 8,192 bytes: a message of that size is read whole, and a longer one would be
    // cut, so it is refused.
    const ProgramRun whole = run_on(message_socket(type, {padded(8192)}));
    EXPECT_EQ(whole.status, 0) << name;
    EXPECT_EQ(whole.output, transcript("decimal")) << name;
    for (const std::size_t size : {std::size_t{8193}, std::size_t{12006}}) {
      const ProgramRun long_message = run_on(message_socket(type, {padded(size)}));
      EXPECT_EQ(long_message.status, 1) << name << ", " << size;
      EXPECT_EQ(long_message.output, transcript("end_of_input_at_choice")) << name << ", " << size;
      EXPECT_EQ(long_message.errors, read_error) << name << ", " << size;
    }
  }
}

}  // namespace
