// Reading and writing a 10 MB file of numbers through TextFile (READINT, and
// read_ints as the checker uses it), against a plain read()/write() loop
// moving the same bytes in 256-byte blocks, on a file in the page cache.
// Times are processor time (user and system) of this process; the bodies
// take turns in rounds, each figure is the median of its rounds and each
// ratio the median of the ratios within a round, so that a burst of load
// falls on both sides of a ratio alike. A ratio is the cost of parsing or
// formatting on top of the system calls.
// Prints one line per figure: name, value, unit.
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "runtime/platform.h"
#include "runtime/textfile.h"
#include "runtime/textread.h"
#include "runtime/textwrite.h"

namespace {

const std::size_t FILE_BYTES = 10u << 20;
const int ROUNDS = 21;

struct Numbers {
  std::vector<std::int32_t> values;
  std::string text;  // ten numbers a line, CR LF line breaks
};

Numbers make_numbers() {
  Numbers n;
  std::mt19937 gen(12345);
  while (n.text.size() < FILE_BYTES) {
    std::int32_t v = static_cast<std::int32_t>(gen());
    n.values.push_back(v);
    n.text += std::to_string(v);
    n.text += n.values.size() % 10 == 0 ? "\r\n" : " ";
  }
  return n;
}

double cpu_now() {
  struct timespec t;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

double seconds(const std::function<void()>& body) {
  const double t0 = cpu_now();
  body();
  return cpu_now() - t0;
}

// The processor time of each body in each round; the bodies take turns.
std::vector<std::vector<double>> round_seconds(const std::vector<std::function<void()>>& bodies) {
  std::vector<std::vector<double>> times(bodies.size());
  for (int round = 0; round < ROUNDS; round++)
    for (std::size_t i = 0; i < bodies.size(); i++) times[i].push_back(seconds(bodies[i]));
  return times;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The median of a's times over b's, round by round.
double paired_ratio(const std::vector<double>& a, const std::vector<double>& b) {
  std::vector<double> r;
  for (std::size_t i = 0; i < a.size() && i < b.size(); i++) r.push_back(b[i] > 0 ? a[i] / b[i] : 0);
  return median(r);
}

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "runtime_bench: %s\n", what);
  std::exit(1);
}

void check_io() {
  if (IORESULT() != 0) fail("I/O error");
}

void print(const char* name, double value, const char* unit) { std::printf("%s  %.3f  %s\n", name, value, unit); }

}  // namespace

int main() {
  plat::init();
  const char* tmp = std::getenv("TMPDIR");
  std::string dir = std::string(tmp && *tmp ? tmp : "/tmp") + "/runtime-bench-XXXXXX";
  if (!mkdtemp(&dir[0])) fail("mkdtemp");
  std::string path = dir + "/numbers.txt";
  Numbers numbers = make_numbers();
  std::int64_t numbers_sum = 0;
  for (std::int32_t v : numbers.values) numbers_sum += v;

  auto write_plain_body = [&] {
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) fail("open");
    for (std::size_t at = 0; at < numbers.text.size(); at += 256) {
      std::size_t n = std::min<std::size_t>(256, numbers.text.size() - at);
      if (write(fd, numbers.text.data() + at, n) != static_cast<ssize_t>(n)) fail("write");
    }
    close(fd);
  };

  auto read_plain_body = [&] {
    int fd = open(path.c_str(), O_RDONLY);
    if (fd < 0) fail("open");
    char buf[256];
    std::uint64_t sum = 0;
    ssize_t got;
    while ((got = read(fd, buf, sizeof buf)) > 0) sum += static_cast<unsigned char>(buf[got - 1]);
    close(fd);
    if (sum == 1) fail("unexpected");
  };

  // For comparison: a lean parser on the same 256-byte reads, byte by byte,
  // that knows only signs and decimal digits and checks nothing.
  auto read_lean_body = [&] {
    int fd = open(path.c_str(), O_RDONLY);
    if (fd < 0) fail("open");
    unsigned char buf[256];
    std::int64_t sum = 0, v = 0;
    bool negative = false, in_token = false;
    ssize_t got;
    while ((got = read(fd, buf, sizeof buf)) > 0)
      for (ssize_t i = 0; i < got; i++) {
        unsigned char c = buf[i];
        if (c > 32) {
          if (c == '-')
            negative = true;
          else
            v = v * 10 + (c - '0');
          in_token = true;
        } else if (in_token) {
          sum += negative ? -v : v;
          v = 0;
          negative = in_token = false;
        }
      }
    close(fd);
    if (in_token) sum += negative ? -v : v;
    if (sum != numbers_sum) fail("the lean parser read a wrong sum");
  };

  auto read_textfile_body = [&] {
    TextFile f;
    ASSIGN(f, path);
    RESET(f);
    check_io();
    for (std::int32_t want : numbers.values)
      if (READINT(f) != want) fail("READINT read a wrong value");
    check_io();
    CLOSE(f);
    check_io();
  };

  // The bulk reader as the checker uses it: read_ints while the buffer holds
  // plain numbers, READINT wherever it stops.
  auto read_bulk_body = [&] {
    TextFile f;
    ASSIGN(f, path);
    RESET(f);
    check_io();
    std::int32_t run[64];
    const std::size_t count = numbers.values.size();
    for (std::size_t i = 0; i < count;) {
      const std::int32_t want = static_cast<std::int32_t>(std::min<std::size_t>(count - i, 64));
      std::int32_t k = read_ints(f, run, want);
      if (k == 0) {
        run[0] = READINT(f);
        k = 1;
      }
      for (std::int32_t j = 0; j < k; j++)
        if (run[j] != numbers.values[i + static_cast<std::size_t>(j)]) fail("read_ints read a wrong value");
      i += static_cast<std::size_t>(k);
    }
    check_io();
    CLOSE(f);
    check_io();
  };

  auto read_textfile64_body = [&] {
    TextFile f;
    ASSIGN(f, path);
    RESET(f);
    for (std::int32_t want : numbers.values)
      if (READINT64(f) != want) fail("READINT64 read a wrong value");
    CLOSE(f);
    check_io();
  };

  auto write_textfile_body = [&] {
    TextFile f;
    ASSIGN(f, path);
    REWRITE(f);
    for (std::size_t i = 0; i < numbers.values.size(); i++) {
      WRITEINT(f, numbers.values[i]);
      if ((i + 1) % 10 == 0) ENDLINE(f); else WRITECHAR(f, ' ');
    }
    CLOSE(f);
    check_io();
  };

  write_plain_body();  // the file the readers read
  const std::vector<std::vector<double>> reading =
      round_seconds({read_plain_body, read_textfile_body, read_textfile64_body, read_lean_body, read_bulk_body});
  const std::vector<std::vector<double>> writing = round_seconds({write_plain_body, write_textfile_body});

  // The bytes written through TextFile are the same as the plain loop's.
  int fd = open(path.c_str(), O_RDONLY);
  std::string back;
  char buf[65536];
  ssize_t got;
  while (fd >= 0 && (got = read(fd, buf, sizeof buf)) > 0) back.append(buf, static_cast<std::size_t>(got));
  if (fd >= 0) close(fd);
  if (back != numbers.text) fail("WRITEINT wrote other bytes");
  unlink(path.c_str());
  rmdir(dir.c_str());

  double mb = static_cast<double>(numbers.text.size()) / (1 << 20);
  print("runtime_file_size", mb, "MiB");
  print("runtime_read_plain", median(reading[0]) * 1000, "ms");
  print("runtime_read_readint", median(reading[1]) * 1000, "ms");
  print("runtime_read_readint64", median(reading[2]) * 1000, "ms");
  print("runtime_read_lean", median(reading[3]) * 1000, "ms");
  print("runtime_read_readints", median(reading[4]) * 1000, "ms");
  print("runtime_read_ratio", paired_ratio(reading[1], reading[0]), "x");
  print("runtime_read_bulk_ratio", paired_ratio(reading[4], reading[0]), "x");
  print("runtime_read_lean_ratio", paired_ratio(reading[3], reading[0]), "x");
  print("runtime_read64_ratio", paired_ratio(reading[2], reading[0]), "x");
  print("runtime_write_plain", median(writing[0]) * 1000, "ms");
  print("runtime_write_writeint", median(writing[1]) * 1000, "ms");
  print("runtime_write_ratio", paired_ratio(writing[1], writing[0]), "x");
  return 0;
}
