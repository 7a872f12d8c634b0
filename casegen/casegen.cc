// The case generator's main body and its options.
#include "casegen/casegen.h"

#include <cstdint>

#include "game/key.h"
#include "runtime/cli.h"
#include "runtime/random.h"
#include "runtime/rterror.h"
#include "runtime/textfile.h"
#include "runtime/textread.h"
#include "runtime/textwrite.h"

const char CASEGEN_USAGE[] =
    "usage: casegen [--seed S] [--count N [--stdout] [--lf] [--no-trailing-blank]] [--min A] [--max B]\n"
    "       casegen --help | --version\n"
    "Writes game.inp: the number of games, then four counts per game.\n"
    "Without --count it asks for the number of games; without --seed it seeds from the clock.\n"
    "  --seed S   seed the generator with S (0 to 4294967295): the same S and count give the same file\n"
    "  --count N  write N games (0 to 2147483647) without asking; without --seed the seed\n"
    "             is written to standard error as \"seed: S\"\n"
    "  --min A    smallest count, 0 to 9 (default 1)\n"
    "  --max B    largest count, 0 to 9 (default 8); with 9 allowed, a game with a key\n"
    "             A*1000+B*100+C*10+D above 9000 (which game refuses) is drawn again\n"
    "  --stdout   with --count: write the case to standard output instead of game.inp\n"
    "  --lf       with --count: end every line with LF instead of CR LF\n"
    "  --no-trailing-blank\n"
    "             with --count: no blank after the fourth count of a game\n"
    "             (--lf and --no-trailing-blank change no count: the same seed draws the same games)\n"
    "  --help     show this text\n"
    "  --version  show the version\n"
    "With any option a stop's report goes to standard error.\n";

namespace {

// The generator's state, file-local: the case file's name, the case file,
// the number of games and the game's index. FO is the name of the written
// rules; it is a file name here (in ticketjudge FI and FO are text files).
const char FO[] = "game.inp";
TextFile F;
std::int32_t N, I;

const char USAGE_LINE[] =
    "usage: casegen [--seed S] [--count N [--stdout] [--lf] [--no-trailing-blank]] [--min A] [--max B] (see --help)";

// A decimal number of digits only, at most `max`.
bool parse_number(const char* s, std::uint32_t max, std::uint32_t* out) {
  if (*s == '\0') return false;
  std::uint64_t v = 0;
  for (; *s; s++) {
    if (*s < '0' || *s > '9') return false;
    v = v * 10 + static_cast<std::uint64_t>(*s - '0');
    if (v > max) return false;
  }
  *out = static_cast<std::uint32_t>(v);
  return true;
}

struct ValueOption {
  const char* name;
  std::uint32_t max;
};
const ValueOption VALUE_OPTIONS[] = {{"--seed", 4294967295u}, {"--count", 2147483647u}, {"--min", 9}, {"--max", 9}};
const char* const FLAGS[3] = {"--stdout", "--lf", "--no-trailing-blank"};

// The four counts of one game, drawn left to right from lo..hi; all four are
// drawn again while the key is above MAXTT.
void draw_game(const CasegenOptions& o, std::int32_t* c) {
  const std::int32_t span = rt::checked_add(rt::checked_sub(o.hi, o.lo), 1);
  for (;;) {
    for (int k = 0; k < 4; k++) c[k] = rt::checked_add(o.lo, RANDOM(span));
    if (checked_key(c[0], c[1], c[2], c[3]) <= MAXTT) return;
  }
}

// Test builds that measure the short paths against the general ones compile
// this file with CASEGEN_GENERAL_PATHS_ONLY: every game is then drawn by
// draw_game and written by WRITEINT, WRITECHAR and ENDLINE.
#ifdef CASEGEN_GENERAL_PATHS_ONLY
constexpr bool SHORT_PATHS = false;
#else
constexpr bool SHORT_PATHS = true;
#endif

// A game line is nine items, or eight without the blank after the last
// count: item 2k is count k, item 2k + 1 the blank after it, and item `last`
// (8, or 7 without that blank) the line break. Items first..last through
// WRITEINT, WRITECHAR and ENDLINE, each checked; always inline, so that a
// stop report's chain of callers starts in casegen_run in every build.
[[gnu::always_inline]] inline void write_items(const std::int32_t* c, int first, int last) {
  for (int item = first; item < last; item++) {
    if (item % 2 == 0)
      WRITEINT(F, c[item / 2]);
    else
      WRITECHAR(F, ' ');
    IOCHECK();
  }
  if (first <= last) {
    ENDLINE(F);
    IOCHECK();
  }
}

// The item of a game line's line break: 8 after the blank that follows the
// fourth count, 7 without it.
int line_break_item(const CasegenOptions& o) { return o.trailing_blank ? 8 : 7; }

// The short paths draw counts from the generator's block of outputs and
// store a line's bytes into F's buffer, through the run-time library's runs,
// where that gives exactly what the general path gives: RANDOM would take
// the same outputs in the same order (the run holds them and no seeding is
// due), draw_game would not draw again (no game of lo..hi can have a key
// above MAXTT), and WRITEINT, WRITECHAR and ENDLINE would store the same
// bytes without a write-out (the run has room, and F writes out only when
// full).

// The first items of a game line (single digits) that fit in F's buffer,
// stored straight into it: how many, 0..last + 1. The rest is for
// write_items, whose first call then finds the buffer full and writes it
// out, as the general path would at that item.
int put_items(const std::int32_t* c, int last) {
  rt::WriteRun w;
  if (!rt::open_write_run(F, &w)) return 0;
  int items = w.room < static_cast<std::uint32_t>(last) ? static_cast<int>(w.room) : last;
  for (int item = 0; item < items; item++)
    w.at[item] = item % 2 == 0 ? static_cast<std::uint8_t>('0' + c[item / 2]) : ' ';
  std::uint32_t used = static_cast<std::uint32_t>(items);
  if (items == last && w.room >= used + w.brk_len) {
    w.at[last] = w.brk[0];
    if (w.brk_len == 2) w.at[last + 1] = w.brk[1];
    used += w.brk_len;
    items = last + 1;
  }
  rt::end_write_run(F, used);
  return items;
}

// A run of games, at most `most`, drawn and written straight: as many as the
// generator's run holds four outputs for and F's run has room for (a line's
// bytes, at most ten, and two more). Returns how many (0 when the next game
// needs the general path). The runs are locals: the stores into the buffer cannot
// change, for the compiler, anything they are made from. Out of line, so
// that its loop has the registers to itself.
[[gnu::noinline]] std::int32_t plain_games(const CasegenOptions& o, std::int32_t most) {
  rt::WriteRun out;
  rt::DrawRun draws;
  if (!rt::open_write_run(F, &out) || !rt::open_draw_run(&draws)) return 0;
  const std::uint64_t span = static_cast<std::uint64_t>(o.hi - o.lo + 1);
  const std::uint32_t lo = static_cast<std::uint32_t>(o.lo);
  // The line break stands at `last`; put_digit_line stores both its bytes,
  // so a line asks for last + 2 bytes of room and takes last + brk_len.
  const std::uint32_t last = static_cast<std::uint32_t>(line_break_item(o));
  const std::uint32_t length = last + out.brk_len;
  std::int32_t games = most < draws.size / 4 ? most : draws.size / 4;
  const std::uint32_t lines = out.room < last + 2 ? 0 : (out.room - last - 2) / length + 1;
  if (lines < static_cast<std::uint32_t>(games)) games = static_cast<std::int32_t>(lines);
  const std::uint32_t* raw = draws.at;
  std::uint32_t pos = 0;
  for (std::int32_t done = 0; done < games; done++, raw += 4) {
    std::uint32_t digit[4];
    for (int k = 0; k < 4; k++) digit[k] = lo + rt::draw_below(span, raw[k]);
    rt::put_digit_line(out, &pos, digit, last);
  }
  rt::end_draw_run(4 * games);
  rt::end_write_run(F, pos);
  return games;
}

}  // namespace

CasegenAction parse_options(int argc, const char* const* argv, CasegenOptions* o, std::string* error) {
  bool seen[4] = {};
  bool flag_seen[3] = {};
  bool min_given = false, max_given = false;
  for (int i = 1; i < argc; i++) {
    std::string arg = argv[i];
    if (arg == "--help") return CasegenAction::HELP;
    if (arg == "--version") return CasegenAction::VERSION;
    // The switches, each only with --count.
    int flag = -1;
    for (int k = 0; k < 3; k++)
      if (arg == FLAGS[k]) flag = k;
    if (flag >= 0) {
      if (flag_seen[flag]) {
        *error = arg + " given twice";
        return CasegenAction::USAGE_ERROR;
      }
      flag_seen[flag] = true;
      continue;
    }
    // "--name value" or "--name=value".
    std::string name = arg, value;
    bool has_value = false;
    std::size_t eq = arg.find('=');
    if (arg.compare(0, 2, "--") == 0 && eq != std::string::npos) {
      name = arg.substr(0, eq);
      value = arg.substr(eq + 1);
      has_value = true;
    }
    int which = -1;
    for (int k = 0; k < 4; k++)
      if (name == VALUE_OPTIONS[k].name) which = k;
    if (which < 0) {
      *error = "unknown option: " + rt::visible(arg);
      return CasegenAction::USAGE_ERROR;
    }
    if (!has_value) {
      if (i + 1 >= argc) {
        *error = name + " needs a value";
        return CasegenAction::USAGE_ERROR;
      }
      value = argv[++i];
    }
    if (seen[which]) {
      *error = name + " given twice";
      return CasegenAction::USAGE_ERROR;
    }
    seen[which] = true;
    std::uint32_t v = 0;
    if (!parse_number(value.c_str(), VALUE_OPTIONS[which].max, &v)) {
      *error = name + " takes a number from 0 to " + std::to_string(VALUE_OPTIONS[which].max) + ", not '" +
               rt::visible(value) + "'";
      return CasegenAction::USAGE_ERROR;
    }
    switch (which) {
      case 0: o->has_seed = true; o->seed = v; break;
      case 1: o->has_count = true; o->count = static_cast<std::int32_t>(v); break;
      case 2: o->lo = static_cast<std::int32_t>(v); min_given = true; break;
      default: o->hi = static_cast<std::int32_t>(v); max_given = true; break;
    }
  }
  for (int k = 0; k < 3; k++)
    if (flag_seen[k] && !o->has_count) {
      *error = std::string(FLAGS[k]) + " needs --count";
      return CasegenAction::USAGE_ERROR;
    }
  o->to_stdout = flag_seen[0];
  o->lf = flag_seen[1];
  o->trailing_blank = !flag_seen[2];
  if (o->lo > o->hi) {
    *error = std::string("the smallest count (") + (min_given ? "--min " : "default ") + std::to_string(o->lo) +
             ") is above the largest (" + (max_given ? "--max " : "default ") + std::to_string(o->hi) + ")";
    return CasegenAction::USAGE_ERROR;
  }
  if (o->lo == 9) {
    *error = "with every count 9 no game is valid: game refuses a key above 9000";
    return CasegenAction::USAGE_ERROR;
  }
  return CasegenAction::RUN;
}

void casegen_run(const CasegenOptions& o) {
  if (o.has_seed) {
    RANDSEED = o.seed;
  } else {
    RANDOMIZE();
    if (o.has_count) rt::write_error_line("seed: " + std::to_string(RANDSEED));
  }
  if (o.to_stdout) {
    // Standard output as a file of its own: whole 256-byte blocks, not a
    // write at the end of every statement.
    ASSIGN(F, "");
    REWRITE(F);
    IOCHECK();
    rt::write_in_blocks(F);
  } else if (o.has_count) {
    // Written whole or not at all: a run that fails part-way (a full disk,
    // a file-size limit, a stop, a signal) leaves no game.inp whose first
    // line promises games that never follow, and the earlier one, if any,
    // untouched.
    ASSIGN(F, FO);
    REWRITEWHOLE(F);
    IOCHECK();
  } else {
    ASSIGN(F, FO);
    REWRITE(F);
    IOCHECK();
  }
  if (o.lf) rt::use_lf_line_end(F);
  if (o.has_count) {
    N = o.count;
  } else {
    WRITESTR(OUTPUT, "nhap n: ");
    IOCHECK();
    WRITEEND(OUTPUT);
    IOCHECK();
    N = READINT(INPUT);
    IOCHECK();
    SKIPLINE(INPUT);
    IOCHECK();
  }
  WRITEINT(F, N);
  IOCHECK();
  ENDLINE(F);
  IOCHECK();
  // With counts of at most 8 every key is at most 8888.
  const bool no_redraw = o.hi <= 8;
  // The bound is taken once; the count never steps past N, so it cannot overflow.
  for (I = 1; I <= N; I = rt::checked_add(I, 1)) {
    const std::int32_t run = SHORT_PATHS && no_redraw ? plain_games(o, N - I + 1) : 0;
    if (run > 0) {
      I += run - 1;  // games I .. I + run - 1 are written; the last is now game I
    } else {
      std::int32_t c[4];
      draw_game(o, c);
      const int last = line_break_item(o);
      write_items(c, SHORT_PATHS ? put_items(c, last) : 0, last);
    }
    if (I == N) break;
  }
  CLOSE(F);
  IOCHECK();
  HALT(0);
}

void casegen_main() { casegen_run(CasegenOptions()); }

void casegen_program(int argc, const char* const* argv) {
  if (argc <= 1) casegen_main();
  // With the kit's own options a stop reports on standard error, so that
  // standard output holds the case (--stdout) or the prompt only.
  rt::report_on_stderr(true);
  CasegenOptions o;
  std::string error;
  switch (parse_options(argc, argv, &o, &error)) {
    case CasegenAction::RUN:
      // The prompt form reads the number of games on standard input: that
      // must not be the game.inp it empties.
      if (!o.has_count) error = cli::output_among_inputs({{"input", u""}}, {{"output", u"game.inp"}});
      if (!error.empty()) break;
      casegen_run(o);
    case CasegenAction::HELP:
      cli::put_lines(CASEGEN_USAGE);
      IOCHECK();
      HALT(0);
    case CasegenAction::VERSION:
      cli::put_version("casegen");
      IOCHECK();
      HALT(0);
    case CasegenAction::USAGE_ERROR:
      break;
  }
  cli::usage_error("casegen: " + error, USAGE_LINE);
}
