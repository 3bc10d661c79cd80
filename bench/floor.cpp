// The least that any program writing a transcript line by line can do: write a prepared
// transcript to standard output with one write a line. Usage: floor TRANSCRIPT

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <string>

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const int file = open(argv[1], O_RDONLY);
  if (file < 0) return 2;
  std::string transcript;
  char buffer[1 << 16];
  for (ssize_t got; (got = read(file, buffer, sizeof buffer)) > 0;) {
    transcript.append(buffer, static_cast<std::size_t>(got));
  }
  close(file);

  const char* line = transcript.data();
  const char* end = line + transcript.size();
  while (line < end) {
    const void* newline = std::memchr(line, '\n', static_cast<std::size_t>(end - line));
    const char* next = newline != nullptr ? static_cast<const char*>(newline) + 1 : end;
    if (write(STDOUT_FILENO, line, static_cast<std::size_t>(next - line)) < 0) return 1;
    line = next;
  }
  return 0;
}
