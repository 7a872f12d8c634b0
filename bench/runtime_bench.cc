// Reading and writing a 10 MB file of numbers through TextFile (READINT, and
// READINTS as the checker uses it), against a plain read()/write() loop
// moving the same bytes in 256-byte blocks. Each figure is the best of
// several runs on a file in the page cache; the ratio is the cost of parsing
// or formatting on top of the system calls.
// Prints one line per figure: name, value, unit.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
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
const int RUNS = 11;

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

double seconds(const std::function<void()>& body) {
  auto t0 = std::chrono::steady_clock::now();
  body();
  std::chrono::duration<double> d = std::chrono::steady_clock::now() - t0;
  return d.count();
}

// The best time of each body; the bodies take turns, so that a burst of
// load on the machine falls on all of them alike.
std::vector<double> best_seconds(const std::vector<std::function<void()>>& bodies) {
  std::vector<double> best(bodies.size(), 1e9);
  for (int run = 0; run < RUNS; run++)
    for (std::size_t i = 0; i < bodies.size(); i++) best[i] = std::min(best[i], seconds(bodies[i]));
  return best;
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

  // The bulk reader as the checker uses it: READINTS while the buffer holds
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
      std::int32_t k = READINTS(f, run, want);
      if (k == 0) {
        run[0] = READINT(f);
        k = 1;
      }
      for (std::int32_t j = 0; j < k; j++)
        if (run[j] != numbers.values[i + static_cast<std::size_t>(j)]) fail("READINTS read a wrong value");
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
  std::vector<double> reading =
      best_seconds({read_plain_body, read_textfile_body, read_textfile64_body, read_lean_body, read_bulk_body});
  std::vector<double> writing = best_seconds({write_plain_body, write_textfile_body});
  double read_plain = reading[0], read_textfile = reading[1], read_textfile64 = reading[2];
  double write_plain = writing[0], write_textfile = writing[1];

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
  print("runtime_read_plain", read_plain * 1000, "ms");
  print("runtime_read_readint", read_textfile * 1000, "ms");
  print("runtime_read_readint64", read_textfile64 * 1000, "ms");
  print("runtime_read_lean", reading[3] * 1000, "ms");
  print("runtime_read_readints", reading[4] * 1000, "ms");
  print("runtime_read_ratio", read_textfile / read_plain, "x");
  print("runtime_read_bulk_ratio", reading[4] / read_plain, "x");
  print("runtime_read_lean_ratio", reading[3] / read_plain, "x");
  print("runtime_read64_ratio", read_textfile64 / read_plain, "x");
  print("runtime_write_plain", write_plain * 1000, "ms");
  print("runtime_write_writeint", write_textfile * 1000, "ms");
  print("runtime_write_ratio", write_textfile / write_plain, "x");
  return 0;
}
