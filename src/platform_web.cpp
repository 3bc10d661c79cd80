// The standard streams in the page: input is what the page's terminal has sent, awaited through
// the browser's event loop (-sASYNCIFY), and output goes to that terminal as it is flushed.
// Emscripten's own streams will not do: its standard input is window.prompt(), and its standard
// output holds everything back until a line end, a prompt included.
//
// The page gives the module five functions (see web/page.js): tarvelimo_queued() tells how many
// bytes of input are waiting, or -1 once input has ended and none are left; tarvelimo_wait()
// resolves with that count when it is no longer 0; tarvelimo_take(n) hands over the first n of
// them. tarvelimo_write(bytes) shows output. tarvelimo_langkah() tells whether the page's switch
// for the working is on.

#include <emscripten.h>

#include <iostream>
#include <streambuf>
#include <vector>

#include "platform.h"

// clang-format off
EM_JS(int, queued_input, (), { return Module.tarvelimo_queued(); });

EM_ASYNC_JS(int, wait_for_input, (), { return await Module.tarvelimo_wait(); });

EM_JS(void, take_input, (char* buffer, int size), {
  HEAPU8.set(Module.tarvelimo_take(size), buffer);
});

EM_JS(void, write_output, (const char* bytes, int size), {
  Module.tarvelimo_write(HEAPU8.slice(bytes, bytes + size));
});

EM_JS(bool, working_switch, (), { return !!Module.tarvelimo_langkah(); });
// clang-format on

namespace {

using traits = std::char_traits<char>;

/// Standard input: every byte that the page has queued, taken in one piece.
class PageInput : public std::streambuf {
 protected:
  /// What is waiting in the page, so that input typed ahead is read without a wait; -1 once it
  /// has ended.
  std::streamsize showmanyc() override { return queued_input(); }

  /// Takes all that is queued, or waits for the page when nothing is; the end once input has
  /// ended.
  int_type underflow() override {
    if (gptr() < egptr()) return traits::to_int_type(*gptr());
    int queued = queued_input();
    if (queued == 0) queued = wait_for_input();
    if (queued <= 0) return traits::eof();
    buffer_.resize(static_cast<std::size_t>(queued));
    take_input(buffer_.data(), queued);
    setg(buffer_.data(), buffer_.data(), buffer_.data() + queued);
    return traits::to_int_type(*gptr());
  }

 private:
  std::vector<char> buffer_;
};

/// Standard output: bytes held until a flush, then shown by the page's terminal.
class PageOutput : public std::streambuf {
 public:
  PageOutput() { setp(buffer_, buffer_ + sizeof buffer_); }

 protected:
  int_type overflow(int_type c) override {
    hand_over();
    if (!traits::eq_int_type(c, traits::eof())) sputc(traits::to_char_type(c));
    return traits::not_eof(c);
  }

  int sync() override {
    hand_over();
    return 0;
  }

 private:
  void hand_over() {
    if (pptr() > pbase()) write_output(pbase(), static_cast<int>(pptr() - pbase()));
    setp(buffer_, buffer_ + sizeof buffer_);
  }

  char buffer_[4096];
};

}  // namespace

void open_standard_streams() {
  // Never destroyed: std::cout may be flushed at exit, after the statics of this file are gone.
  std::cin.rdbuf(new PageInput);
  std::cout.rdbuf(new PageOutput);
}

// The page's switch beside the terminal, as it stands when a number has been converted.
bool working_switched_on() { return working_switch(); }

// The page has no command line.
const char* usage_switch() { return ""; }
const char* manual_location() { return ""; }

// The page's output is always a terminal, its own xterm.js, which takes escape sequences.
void clear_console() { std::cout << clear_sequence << std::flush; }
