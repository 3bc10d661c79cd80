#pragma once

#include <iostream>
#include <sstream>
#include <streambuf>
#include <string>
#include <utility>

/// For its lifetime, std::cin reads `input` and std::cout writes to a string, so the program's
/// operations can be run in process. Both streams start and end in a good state.
class StreamRedirect {
 public:
  explicit StreamRedirect(std::string input, std::stringbuf* output = nullptr)
      : input_(std::move(input)),
        old_input_(std::cin.rdbuf(&input_)),
        old_output_(std::cout.rdbuf(output != nullptr ? output : &output_)) {
    std::cin.clear();
    std::cout.clear();
  }

  StreamRedirect(const StreamRedirect&) = delete;
  StreamRedirect& operator=(const StreamRedirect&) = delete;

  ~StreamRedirect() {
    std::cin.rdbuf(old_input_);
    std::cout.rdbuf(old_output_);
    std::cin.clear();
    std::cout.clear();
  }

  /// What has been written to std::cout so far.
  std::string output() const { return output_.str(); }

  /// What std::cin has not consumed yet.
  std::string rest_of_input() {
    std::string rest;
    for (int c = input_.sgetc(); c != std::char_traits<char>::eof(); c = input_.snextc()) {
      rest += std::char_traits<char>::to_char_type(c);
    }
    return rest;
  }

 private:
  std::stringbuf input_;
  std::stringbuf output_;
  std::streambuf* old_input_;
  std::streambuf* old_output_;
};
