#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <new>
#include <streambuf>
#include <system_error>

#include "platform.h"

namespace {

// Decided once, at start-up: a pipe or a file never receives escape bytes.
const bool output_is_terminal = isatty(STDOUT_FILENO) == 1;

/// Waits until `fd` is ready for `events`, as a descriptor opened non-blocking must be waited for
/// before it is tried again. False when it cannot be waited for.
bool wait_until_ready(int fd, short events) {
  pollfd ready = {fd, events, 0};
  for (;;) {
    if (poll(&ready, 1, -1) >= 0) return (ready.revents & POLLNVAL) == 0;
    if (errno != EINTR) return false;
  }
}

bool would_block(int error) { return error == EAGAIN || error == EWOULDBLOCK; }

/// Standard input, read in blocks straight from its descriptor. A read that would block is
/// waited for; a read that fails throws std::ios_base::failure, as a file buffer does, for the
/// reader to catch.
class InputBuffer : public std::streambuf {
 protected:
  int_type underflow() override {
    for (;;) {
      const ssize_t got = read(STDIN_FILENO, block_, sizeof block_);
      if (got > 0) {
        setg(block_, block_, block_ + got);
        return traits_type::to_int_type(block_[0]);
      }
      if (got == 0) return traits_type::eof();
      const int error = errno;
      if (error == EINTR || (would_block(error) && wait_until_ready(STDIN_FILENO, POLLIN))) {
        continue;
      }
      throw std::ios_base::failure("read", std::error_code(error, std::system_category()));
    }
  }

  /// How much can be read without waiting, as the system tells it; 0 when it cannot say.
  std::streamsize showmanyc() override {
    int count = 0;
    return ioctl(STDIN_FILENO, FIONREAD, &count) == 0 ? count : 0;
  }

 private:
  char block_[8192];
};

/// Standard output, collected here and handed to the system whenever the stream is flushed. A
/// descriptor that cannot take more yet (non-blocking, and a full pipe or a terminal stopped by
/// Ctrl-S) is waited for, and nothing is lost; any other failed write fails the stream.
class OutputBuffer : public std::streambuf {
 public:
  OutputBuffer() { setp(block_, block_ + sizeof block_); }

 protected:
  int_type overflow(int_type c) override {
    if (!drain()) return traits_type::eof();
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
    return c;
  }

  /// Copies `text` in, in one piece when there is room for it.
  std::streamsize xsputn(const char* text, std::streamsize length) override {
    if (length > epptr() - pptr()) return std::streambuf::xsputn(text, length);
    std::memcpy(pptr(), text, static_cast<std::size_t>(length));
    pbump(static_cast<int>(length));
    return length;
  }

  int sync() override { return drain() ? 0 : -1; }

 private:
  /// Writes out all that is collected. False when a write failed; what it could not write is
  /// dropped, since nothing will take it.
  bool drain() {
    const char* next = pbase();
    const char* const end = pptr();
    setp(block_, block_ + sizeof block_);
    while (next < end) {
      const ssize_t sent = write(STDOUT_FILENO, next, static_cast<std::size_t>(end - next));
      if (sent >= 0) {
        next += sent;
        continue;
      }
      const int error = errno;
      if (error == EINTR || (would_block(error) && wait_until_ready(STDOUT_FILENO, POLLOUT))) {
        continue;
      }
      return false;
    }
    return true;
  }

  char block_[8192];
};

}  // namespace

void open_standard_streams() {
  // The buffers take no memory from the heap, so the program starts however little is left, and
  // they are never destroyed: the streams still flush them after every static object has gone.
  alignas(InputBuffer) static unsigned char input_space[sizeof(InputBuffer)];
  alignas(OutputBuffer) static unsigned char output_space[sizeof(OutputBuffer)];
  std::cin.rdbuf(new (input_space) InputBuffer);
  std::cout.rdbuf(new (output_space) OutputBuffer);
}

void clear_console() {
  if (!output_is_terminal) return;
  std::cout << clear_sequence << std::flush;
}
