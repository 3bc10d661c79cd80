#pragma once

#include <cstddef>
#include <string>
#include <vector>

struct ProgramRun {
  std::string output;  ///< all that the program wrote to standard output
  std::string errors;  ///< all that it wrote to standard error
  int status;          ///< its exit status, or 128 plus the signal that ended it
};

/// Runs `command` (a program and its arguments) with `input` on a pipe as its standard input,
/// and waits for it to end. The input is written `piece` bytes at a time, with a short pause
/// between pieces when `piece` is small, so that the program meets it as a slow typist's.
ProgramRun run_program(const std::vector<std::string>& command, const std::string& input,
                       std::size_t piece = 0);
