// game or casegen with every platform read and write recorded, for the tests
// that hold the short paths of the two programs to their general paths: the
// same main body (built once as it ships and once with only the general
// paths; game takes only --lf of its options, casegen all of its own),
// started with
//   KIT_TRACE=FILE    one line per read or write: "read FD ASKED GOT" or
//                     "write FD ASKED WRITTEN" (required)
//   KIT_CHUNKS=A,B,.. each read delivers at most the next size of the list,
//                     in turn, so that lines fall across refills (optional)
//   KIT_FILL=BYTES    what a read puts in the room it leaves unfilled (optional)
//   KIT_TICK=MS       the millisecond clock stands still at MS (optional)
#include <fcntl.h>
#include <sys/types.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "runtime/platform.h"
#include "runtime/start.h"
#if defined(PATHS_GAME)
#include "game/game.h"
#else
#include "casegen/casegen.h"
#endif

namespace {

int g_trace = -1;
std::vector<size_t> g_chunks;
size_t g_turn = 0;
long g_tick_ms = -1;
std::string g_fill;

void record(const char* call, int fd, size_t asked, ssize_t done) {
  char line[96];
  int n = std::snprintf(line, sizeof line, "%s %d %zu %zd\n", call, fd, asked, done);
  if (::write(g_trace, line, static_cast<size_t>(n)) != n) _exit(124);
}

// The part of the buffer that a read leaves unfilled gets the bytes of
// KIT_FILL, repeated from the end of what was delivered, so that a reader
// that looks past it meets bytes that the input does not hold there.
ssize_t traced_read(int fd, void* buf, size_t n) {
  const size_t room = n;
  if (!g_chunks.empty()) {
    const size_t limit = g_chunks[g_turn++ % g_chunks.size()];
    if (limit < n) n = limit;
  }
  const ssize_t got = ::read(fd, buf, n);
  record("read", fd, n, got);
  if (!g_fill.empty() && got >= 0)
    for (size_t i = static_cast<size_t>(got); i < room; i++)
      static_cast<char*>(buf)[i] = g_fill[(i - static_cast<size_t>(got)) % g_fill.size()];
  return got;
}

ssize_t traced_write(int fd, const void* buf, size_t n) {
  const ssize_t done = ::write(fd, buf, n);
  record("write", fd, n, done);
  return done;
}

int still_clock(clockid_t, struct timespec* ts) {
  ts->tv_sec = g_tick_ms / 1000;
  ts->tv_nsec = (g_tick_ms % 1000) * 1000000L;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const char* trace = std::getenv("KIT_TRACE");
  if (trace == nullptr || (g_trace = open(trace, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644)) < 0) {
    std::fprintf(stderr, "paths driver: KIT_TRACE must name a file to write\n");
    return 125;
  }
  if (const char* chunks = std::getenv("KIT_CHUNKS")) {
    for (char* p = const_cast<char*>(chunks); *p;) {
      const unsigned long v = std::strtoul(p, &p, 10);
      if (v > 0) g_chunks.push_back(v);
      if (*p == ',') p++;
      else if (*p) break;
    }
  }
  if (const char* fill = std::getenv("KIT_FILL")) g_fill = fill;
  if (const char* tick = std::getenv("KIT_TICK")) {
    g_tick_ms = std::atol(tick);
    plat::set_syscall("clock_gettime", reinterpret_cast<plat::SyscallPtr>(&still_clock));
  }
  plat::set_syscall("read", reinterpret_cast<plat::SyscallPtr>(&traced_read));
  plat::set_syscall("write", reinterpret_cast<plat::SyscallPtr>(&traced_write));
  rt::start();
#if defined(PATHS_GAME)
  // game's options are its main's; of them only --lf reaches the batch.
  for (int k = 1; k < argc; k++)
    if (std::string(argv[k]) == "--lf") game::BATCHSTREAMS.lf = true;
  game_main();
#else
  casegen_program(argc, argv);
#endif
}
