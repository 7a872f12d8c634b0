// Fuzz target for `game` on an arbitrary "game.inp". Each input runs the
// solver's main body in a child process; a model of the batch, written from
// the rules (the reading model of reader_model.h and a transcription of the
// memoised search), predicts the exit status (0, 106, 201 or 215), the stop
// report's code and every byte of "game.out": all answers after a normal end,
// and after a stop the whole buffers of the answers decided before it.
// Anything else, a crash, a sanitizer report or a hang included, is a finding.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "game/game.h"
#include "tests/fuzz/child_coverage.h"
#include "tests/fuzz/reader_model.h"
#include "tests/support/files.h"
#include "tests/support/fixtures.h"
#include "tests/support/textsizes.h"

namespace {

// Batches longer than this are skipped: a short file may announce two billion
// games, each a memo reset and a line of output, which is correct but slow.
const std::int64_t MAX_GAMES = 400;

struct Stop {
  std::uint16_t code;
};

struct Search {
  char used[9001];

  static std::int64_t checked(std::int64_t v) {
    if (v < INT32_MIN || v > INT32_MAX) throw Stop{215};
    return v;
  }

  std::int32_t key(std::int64_t a, std::int64_t b, std::int64_t c, std::int64_t d) {
    std::int64_t x = checked(checked(a * 1000) + checked(b * 100));
    x = checked(x + checked(c * 10));
    x = checked(x + d);
    if (x < 0 || x > 9000) throw Stop{201};
    // The solver also stops on a count outside 0..9 whose key lies in range,
    // so that no two positions share a memo entry.
    for (std::int64_t n : {a, b, c, d})
      if (n < 0 || n > 9) throw Stop{201};
    return static_cast<std::int32_t>(x);
  }

  // The five moves in their fixed order: letters removed and the test.
  struct Move {
    int a, b, c, d;
  };
  static const Move* moves() {
    static const Move m[5] = {{2, 1, 0, 2}, {1, 1, 1, 1}, {0, 0, 2, 1}, {0, 3, 0, 0}, {1, 0, 0, 1}};
    return m;
  }
  static bool allowed(const Move& m, std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d) {
    return a >= m.a && b >= m.b && c >= m.c && d >= m.d;
  }

  bool winning(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d) {
    std::int32_t x = key(a, b, c, d);
    if (used[x] != '?') return used[x] == 'w';
    for (int i = 0; i < 5; i++) {
      const Move& m = moves()[i];
      if (allowed(m, a, b, c, d) && losing(a - m.a, b - m.b, c - m.c, d - m.d)) {
        used[x] = 'w';
        return true;
      }
    }
    used[x] = 'l';
    return false;
  }

  bool losing(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d) {
    std::int32_t x = key(a, b, c, d);
    if (used[x] != '?') return used[x] == 'l';
    bool any = false;
    for (int i = 0; i < 5; i++) any = any || allowed(moves()[i], a, b, c, d);
    if (!any) {
      used[x] = 'l';
      return true;
    }
    bool temp = true;
    for (int i = 0; i < 5; i++) {
      const Move& m = moves()[i];
      if (allowed(m, a, b, c, d) && temp) temp = winning(a - m.a, b - m.b, c - m.c, d - m.d);
    }
    used[x] = temp ? 'l' : 'w';
    return temp;
  }
};

struct Expected {
  bool skip = false;
  std::uint16_t code = 0;  // 0: normal end
  std::string out;         // what "game.out" must hold
};

Expected predict(const std::string& inp) {
  Expected e;
  model::Model f;
  f.s = inp;
  // A byte-order mark at the very start of the file is passed over.
  if (inp.compare(0, 3, "\xEF\xBB\xBF") == 0) f.p = 3;
  std::string answers;
  try {
    auto read = [&]() {
      model::Outcome o = f.run(model::OP_READINT);
      if (o.code) throw Stop{o.code};
      return static_cast<std::int32_t>(o.value);
    };
    std::int32_t n = read();
    f.run(model::OP_SKIPLINE);
    if (n > MAX_GAMES) {
      e.skip = true;
      return e;
    }
    Search s;
    for (std::int32_t i = 1; i <= n; i++) {
      for (char& u : s.used) u = '?';
      std::int32_t a = read(), b = read(), c = read(), d = read();
      f.run(model::OP_SKIPLINE);
      answers += s.winning(a, b, c, d) ? "A\r\n" : "B\r\n";
    }
    e.out = answers;
  } catch (const Stop& stop) {
    e.code = stop.code;
    // Only whole buffers have reached the file; a buffer that has just become
    // full waits for the next byte.
    std::size_t written = answers.empty() ? 0 : (answers.size() - 1) / kittest::BUFSIZE * kittest::BUFSIZE;
    e.out = answers.substr(0, written);
  }
  return e;
}

// The working folder of every run, in memory; it stays after a finding,
// beside the saved input.
const kittest::TempDir& work() {
  static const kittest::TempDir dir("gamefuzz", /*in_memory=*/true);
  return dir;
}

void report(const char* what, const Expected& e, const kittest::RunResult& r, const std::string& got) {
  std::fprintf(stderr, "game: %s; expected status %u and %zu bytes of game.out; got status %d signal %d%s, %zu bytes\n",
               what, e.code, e.out.size(), r.status, r.signal, r.timed_out ? " (timed out)" : "", got.size());
  std::fprintf(stderr, "standard output:\n%s\n", r.out.c_str());
  std::abort();
}

}  // namespace

// A fork per input costs in proportion to the fuzzer's resident memory; a
// small quarantine of freed blocks keeps it from growing.
extern "C" const char* __asan_default_options() { return "quarantine_size_mb=16"; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string inp(reinterpret_cast<const char*>(data), size);
  Expected e = predict(inp);
  if (e.skip) return -1;
  work().write("game.inp", inp);
  std::remove(work().sub("game.out").c_str());
  kittest::RunResult r = fuzzchild::run_covered(work().path(), "/dev/null", []() -> int { game_main(); });
  std::string got = work().exists("game.out") ? work().read("game.out") : "";
  if (r.status != e.code) report("wrong exit", e, r, got);
  if (got != e.out) report("wrong game.out", e, r, got);
  if (e.code == 0 ? !r.out.empty() : !kittest::is_stop_report(r.out, e.code))
    report("wrong standard output", e, r, got);
  return 0;
}
