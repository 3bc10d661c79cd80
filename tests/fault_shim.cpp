// Faults put into the built program with LD_PRELOAD, each chosen by an environment variable, so
// that a test meets a failure every time rather than when a busy machine happens to cause it:
// - TARVELIMO_NO_HEAP: every allocation fails, as if no memory were left;
// - TARVELIMO_READ_FAILS_AT=N: the Nth read of standard input fails with EIO;
// - TARVELIMO_HANG_UP: from a failed read of standard input on, every write to standard output
//   fails with EIO too, as on a terminal that has hung up;
// - TARVELIMO_WRITE_FAILS_AT=N: the Nth write to standard output fails with EIO, and the others
//   go through;
// - TARVELIMO_WRITE_TAKES_NOTHING: every write to standard output returns 0, leaving errno at
//   EAGAIN, as an earlier call may have left it, which a write that took nothing does not set;
// - TARVELIMO_POLL_FAILS: poll fails with ENOMEM;
// - TARVELIMO_COUNT_WRITES=FILE: at exit, the number of writes to standard output goes to FILE.
// Everything else goes to the C library untouched.

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>

// The C library's own names are this file's job: it replaces its functions, and hands over to
// glibc's entry points behind them.
// NOLINTBEGIN(bugprone-reserved-identifier, readability-inconsistent-declaration-parameter-name)
extern "C" {
// glibc's own entry points, which this library's functions hand over to.
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* old, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* block);
ssize_t __read(int fd, void* buffer, std::size_t size);
ssize_t __write(int fd, const void* buffer, std::size_t size);
int __poll(pollfd* fds, nfds_t count, int timeout);
}

namespace {

bool is_set(const char* name) { return std::getenv(name) != nullptr; }

long number(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? 0 : std::strtol(value, nullptr, 10);
}

bool no_heap() {
  static const bool set = is_set("TARVELIMO_NO_HEAP");
  return set;
}

long reads = 0;
long writes = 0;
bool hung_up = false;

void count_writes() {
  const char* file = std::getenv("TARVELIMO_COUNT_WRITES");
  if (file == nullptr) return;
  const int fd = open(file, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return;
  char line[32];
  const int length = std::snprintf(line, sizeof line, "%ld\n", writes);
  if (length > 0) __write(fd, line, static_cast<std::size_t>(length));
  close(fd);
}

// A static object's destructor would run before the streams' last flush; atexit runs after.
const int registered = std::atexit(count_writes);

void* no_memory() {
  errno = ENOMEM;
  return nullptr;
}

}  // namespace

extern "C" {

void* malloc(std::size_t size) { return no_heap() ? no_memory() : __libc_malloc(size); }

void* calloc(std::size_t count, std::size_t size) {
  return no_heap() ? no_memory() : __libc_calloc(count, size);
}

void* realloc(void* old, std::size_t size) {
  return no_heap() ? no_memory() : __libc_realloc(old, size);
}

void* memalign(std::size_t alignment, std::size_t size) {
  return no_heap() ? no_memory() : __libc_memalign(alignment, size);
}

void* aligned_alloc(std::size_t alignment, std::size_t size) { return memalign(alignment, size); }

int posix_memalign(void** block, std::size_t alignment, std::size_t size) {
  *block = memalign(alignment, size);
  return *block == nullptr ? ENOMEM : 0;
}

void free(void* block) { __libc_free(block); }

ssize_t read(int fd, void* buffer, std::size_t size) {
  if (fd == STDIN_FILENO && ++reads == number("TARVELIMO_READ_FAILS_AT")) {
    hung_up = is_set("TARVELIMO_HANG_UP");
    errno = EIO;
    return -1;
  }
  return __read(fd, buffer, size);
}

ssize_t write(int fd, const void* buffer, std::size_t size) {
  if (fd != STDOUT_FILENO) return __write(fd, buffer, size);
  ++writes;
  if (is_set("TARVELIMO_WRITE_TAKES_NOTHING")) {
    errno = EAGAIN;
    return 0;
  }
  if (hung_up || writes == number("TARVELIMO_WRITE_FAILS_AT")) {
    errno = EIO;
    return -1;
  }
  return __write(fd, buffer, size);
}

int poll(pollfd* fds, nfds_t count, int timeout) {
  if (is_set("TARVELIMO_POLL_FAILS")) {
    errno = ENOMEM;
    return -1;
  }
  return __poll(fds, count, timeout);
}

}  // extern "C"
// NOLINTEND(bugprone-reserved-identifier, readability-inconsistent-declaration-parameter-name)
