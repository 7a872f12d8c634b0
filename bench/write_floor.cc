// The bare loop of casegen's output: the count line, then n lines of four
// counts 1..8 each followed by a blank, from a fixed cycle, written with
// write(2) in 256-byte blocks, checked, and nothing else.
//   bench_write_floor        n from standard input (as casegen's prompt
//                            form), to game.inp
//   bench_write_floor N      n from the argument, to standard output (as
//                            casegen --count N --stdout)
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  long n = 0;
  int fd = 1;
  if (argc > 1) {
    n = std::atol(argv[1]);
  } else {
    if (std::scanf("%ld", &n) != 1) return 1;
    fd = open("game.inp", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return 1;
  }
  char buf[256];
  std::size_t pos = static_cast<std::size_t>(std::snprintf(buf, sizeof buf, "%ld\r\n", n));
  int c = 0;
  for (long i = 0; i < n; i++) {
    char line[10];
    for (int k = 0; k < 4; k++) {
      c = c == 8 ? 1 : c + 1;
      line[2 * k] = static_cast<char>('0' + c);
      line[2 * k + 1] = ' ';
    }
    line[8] = '\r';
    line[9] = '\n';
    for (char b : line) {
      if (pos == sizeof buf) {
        if (write(fd, buf, pos) != static_cast<ssize_t>(pos)) return 1;
        pos = 0;
      }
      buf[pos++] = b;
    }
  }
  if (pos > 0 && write(fd, buf, pos) != static_cast<ssize_t>(pos)) return 1;
  return fd == 1 || close(fd) == 0 ? 0 : 1;
}
