// A scripted session of many conversions, run by the program and by the floor (one write a line
// of the same transcript) side by side; then the program's peak memory on that session and on
// one enormous token. Usage: session_bench PROGRAM FLOOR [CONVERSIONS] [RUNS]

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "expected_text.h"
#include "run_program.h"

namespace {

const std::string menu =
    "Program Tarvelimo\n"
    "=========================================\n"
    "A = Desimal ke Biner, Oktal, Heksadesimal\n"
    "B = Biner ke Oktal, Desimal, Heksadesimal\n"
    "C = Oktal ke Biner, Desimal, Heksadesimal\n"
    "D = Heksadesimal ke Biner, Oktal, Desimal\n"
    "=========================================\n"
    "\n"
    "Masukkan pilihan : \n";

/// Writes the input of a session of `conversions` conversions in every direction, with values
/// of every length, and the transcript that the program must write for it.
void write_session(int conversions, const std::string& input_path,
                   const std::string& transcript_path) {
  std::mt19937 random(2026);
  std::string input;
  std::string transcript;
  for (int i = 0; i < conversions; ++i) {
    const Direction& direction = directions[i % 4];
    const int bits = std::uniform_int_distribution<int>(1, 31)(random);
    const std::uint32_t value = static_cast<std::uint32_t>(random()) >> (32 - bits);
    const bool last = i + 1 == conversions;
    input += direction.choice;
    input += '\n' + in_base(value, direction.base) + (last ? "\nn\n" : "\ny\n");
    transcript += menu + prompt_of(direction.base) + result_lines(value, direction.base) +
                  "\nIngin coba lagi (Y/N) ? \n";
  }
  std::ofstream(input_path, std::ios::binary) << input;
  std::ofstream(transcript_path, std::ios::binary) << transcript;
}

/// Runs `command` with standard input from `input_path` and standard output to `output_path`;
/// returns its wall time in seconds.
double run(const std::vector<std::string>& command, const std::string& input_path,
           const std::string& output_path) {
  const int input = open(input_path.c_str(), O_RDONLY | O_CLOEXEC);
  const int output = open(output_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (input < 0 || output < 0) {
    std::perror("session_bench");
    std::exit(1);
  }
  const auto start = std::chrono::steady_clock::now();
  const int status = wait_for_exit(start_program(command, input, output, STDERR_FILENO));
  const auto end = std::chrono::steady_clock::now();
  close(input);
  close(output);
  if (status != 0) {
    std::fprintf(stderr, "session_bench: %s failed\n", command.front().c_str());
    std::exit(1);
  }
  return std::chrono::duration<double>(end - start).count();
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

std::string contents(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

/// Peak resident memory of `program` on `input_path`, in KiB.
long peak_memory_kib(const std::string& program, const std::string& input_path) {
  const PeakMemory peak;
  run(peak.command({program}), input_path, "/dev/null");
  return peak.kib();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: session_bench PROGRAM FLOOR [CONVERSIONS] [RUNS]\n");
    return 2;
  }
  const std::string program = argv[1];
  const std::string floor = argv[2];
  const int conversions = argc > 3 ? std::atoi(argv[3]) : 100000;
  const int runs = std::max(argc > 4 ? std::atoi(argv[4]) : 11, 5);

  char directory_template[] = "/tmp/tarvelimo-bench-XXXXXX";
  const std::string directory = mkdtemp(directory_template);
  const std::string input = directory + "/session.in";
  const std::string transcript = directory + "/session.out";
  const std::string output = directory + "/program.out";
  write_session(conversions, input, transcript);

  run({program}, input, output);
  if (contents(output) != contents(transcript)) {
    std::fprintf(stderr, "session_bench: the program's transcript is not the expected one\n");
    return 1;
  }

  std::vector<double> program_times;
  std::vector<double> floor_times;
  for (int i = 0; i < runs; ++i) {
    program_times.push_back(run({program}, input, "/dev/null"));
    floor_times.push_back(run({floor, transcript}, "/dev/null", "/dev/null"));
  }
  const double program_time = median(program_times);
  const double floor_time = median(floor_times);
  std::printf("session of %d conversions, median of %d alternating runs\n", conversions, runs);
  std::printf("  tarvelimo  %8.3f s\n", program_time);
  std::printf("  floor      %8.3f s  (one write a line)\n", floor_time);
  std::printf("  ratio      %8.2f\n", program_time / floor_time);

  const std::string huge = directory + "/huge.in";
  std::ofstream(huge, std::ios::binary) << "A\n" << std::string(100 << 20, '1') << "\nn\n";
  std::printf("peak resident memory\n");
  std::printf("  session of %d conversions  %6ld KiB\n", conversions,
              peak_memory_kib(program, input));
  std::printf("  one 100 MB token             %6ld KiB\n", peak_memory_kib(program, huge));

  for (const std::string& path : {input, transcript, output, huge}) {
    std::remove(path.c_str());
  }
  rmdir(directory.c_str());
  return 0;
}
