// The least that any program writing a transcript line by line can do: write a prepared
// transcript to standard output with one write a line, straight from the file's mapped pages, so
// that nothing but the writes is timed. Usage: floor TRANSCRIPT

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const int file = open(argv[1], O_RDONLY);
  struct stat status {};
  if (file < 0 || fstat(file, &status) != 0) return 2;
  const auto size = static_cast<std::size_t>(status.st_size);
  if (size == 0) return 0;
  void* pages = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, file, 0);
  if (pages == MAP_FAILED) return 2;
  close(file);

  const char* line = static_cast<const char*>(pages);
  const char* end = line + size;
  while (line < end) {
    const void* newline = std::memchr(line, '\n', static_cast<std::size_t>(end - line));
    const char* next = newline != nullptr ? static_cast<const char*>(newline) + 1 : end;
    if (write(STDOUT_FILENO, line, static_cast<std::size_t>(next - line)) < 0) return 1;
    line = next;
  }
  return 0;
}
