// The bare loop of game's I/O: the same 256-byte read(2) calls on game.inp
// and the same write(2) calls on game.out, checked, and nothing else. The
// first line gives the number of games N; every game line of the benchmark's
// input is 10 bytes, and every answer line 3, so after each read the loop
// writes the whole 256-byte blocks of the answers of the games read so far,
// and the rest at the end, as game does.
#include <fcntl.h>
#include <unistd.h>

#include <cstring>

int main() {
  const int in = open("game.inp", O_RDONLY);
  const int out = open("game.out", O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (in < 0 || out < 0) return 1;
  char buf[256], answers[256];
  for (std::size_t i = 0; i < sizeof answers; i++) answers[i] = "A\r\n"[i % 3];
  long long n = -1, header = 0, read_total = 0, written = 0;
  ssize_t got;
  while ((got = read(in, buf, sizeof buf)) > 0) {
    if (n < 0) {  // the count line, in the first block
      n = 0;
      while (header < got && buf[header] >= '0' && buf[header] <= '9') n = n * 10 + (buf[header++] - '0');
      while (header < got && (buf[header] == '\r' || buf[header] == '\n')) header++;
    }
    read_total += got;
    long long games = (read_total - header) / 10;
    if (games > n) games = n;
    while (3 * games - written >= 256) {
      if (write(out, answers, 256) != 256) return 1;
      written += 256;
    }
  }
  if (got < 0 || n < 0) return 1;
  const long long rest = 3 * n - written;
  if (rest > 0 && write(out, answers, static_cast<std::size_t>(rest)) != rest) return 1;
  return close(in) == 0 && close(out) == 0 ? 0 : 1;
}
