#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <new>
#include <streambuf>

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

/// True when `fd` is a socket that keeps messages apart, where a read takes one message whole
/// or cuts it.
bool reads_messages(int fd) {
  int type = 0;
  socklen_t size = sizeof type;
  return getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &size) == 0 &&
         (type == SOCK_SEQPACKET || type == SOCK_DGRAM);
}

/// Standard input, read in blocks straight from its descriptor. A read that would block is
/// waited for. A read that fails, and a message longer than the block, which a read would cut,
/// set badbit on std::cin, whose buffer this is, and end the input: throwing would need memory
/// for the exception, which may be all gone.
class InputBuffer : public std::streambuf {
 protected:
  int_type underflow() override {
    for (;;) {
      const ssize_t got = read_block();
      if (got > 0) {
        setg(block_, block_, block_ + got);
        return traits_type::to_int_type(block_[0]);
      }
      if (got == 0) return traits_type::eof();
      const int error = errno;
      if (error == EINTR || (would_block(error) && wait_until_ready(STDIN_FILENO, POLLIN))) {
        continue;
      }
      std::cin.setstate(std::ios_base::badbit);
      return traits_type::eof();
    }
  }

  // No showmanyc: nothing the system tells promises that a read will not wait. poll says a Unix
  // socket with a low-water mark of 2 and one byte in it is ready, and read waits for the second
  // byte; so every read of an empty block may wait, and the prompt goes out before it.

 private:
  /// One read into the block, as read(2) answers; a message that does not fit fails with
  /// EMSGSIZE.
  ssize_t read_block() {
    if (!messages_) return read(STDIN_FILENO, block_, sizeof block_);
    iovec space = {block_, sizeof block_};
    msghdr message = {};
    message.msg_iov = &space;
    message.msg_iovlen = 1;
    const ssize_t got = recvmsg(STDIN_FILENO, &message, 0);
    if (got < 0 || (message.msg_flags & MSG_TRUNC) == 0) return got;
    errno = EMSGSIZE;
    return -1;
  }

  const bool messages_ = reads_messages(STDIN_FILENO);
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
      if (sent > 0) {
        next += sent;
        continue;
      }
      // A write that takes nothing makes no progress: it is a failure, never a retry.
      if (sent == 0) return false;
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

// A terminal has only the command line to ask for the working.
bool working_switched_on() { return false; }
const char* usage_switch() { return ""; }
const char* manual_location() { return "man tarvelimo"; }

void clear_console() {
  if (!output_is_terminal) return;
  std::cout << clear_sequence << std::flush;
}
