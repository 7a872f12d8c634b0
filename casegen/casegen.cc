// The case generator's main body and its options.
#include "casegen/casegen.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "game/key.h"
#include "runtime/cli.h"
#include "runtime/platform.h"
#include "runtime/random.h"
#include "runtime/rterror.h"
#include "runtime/textfile.h"
#include "runtime/textread.h"
#include "runtime/textwrite.h"

namespace {

// The generator's state, file-local: the case file's name, the case file,
// the number of games and the game's index. FO is the name of the written
// rules; it is a file name here (in ticketjudge FI and FO are text files).
const char FO[] = "game.inp";
TextFile F;
std::int32_t N, I;

const char USAGE_LINE[] =
    "usage: casegen [--seed S] [--count N [--stdout] [--lf] [--no-trailing-blank]] [--min A] [--max B] (see --help)";

// The options, in --help's order; each goes to the row of its name.
enum Row { SEED, COUNT, MIN, MAX, STDOUT, LF, NO_TRAILING_BLANK, HELP, VERSION, ROW_COUNT };
const cli::Option ROWS[ROW_COUNT] = {
    cli::number("--seed", 0, 4294967295LL,
                "  --seed S   seed the generator with S (0 to 4294967295): the same S and count give the same file\n"),
    cli::number("--count", 0, 2147483647,
                "  --count N  write N games (0 to 2147483647) without asking; without --seed the seed\n"
                "             is written to standard error as \"seed: S\"\n"),
    cli::number("--min", 0, 9, "  --min A    smallest count, 0 to 9 (default 1)\n"),
    cli::number("--max", 0, 9,
                "  --max B    largest count, 0 to 9 (default 8); with 9 allowed, a game with a key\n"
                "             A*1000+B*100+C*10+D above 9000 (which game refuses) is drawn again\n"),
    cli::flag("--stdout", "--count", "  --stdout   with --count: write the case to standard output instead of game.inp\n"),
    cli::flag("--lf", "--count", "  --lf       with --count: end every line with LF instead of CR LF\n"),
    cli::flag("--no-trailing-blank", "--count",
              "  --no-trailing-blank\n"
              "             with --count: no blank after the fourth count of a game\n"
              "             (--lf and --no-trailing-blank change no count: the same seed draws the same games)\n"),
    cli::action("--help", "  --help     show this text\n"),
    cli::action("--version", "  --version  show the version\n"),
};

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

const std::string CASEGEN_USAGE =
    "usage: casegen [--seed S] [--count N [--stdout] [--lf] [--no-trailing-blank]] [--min A] [--max B]\n"
    "       casegen --help | --version\n"
    "Writes game.inp: the number of games, then four counts per game.\n"
    "Without --count it asks for the number of games; without --seed it seeds from the clock.\n" +
    cli::help_lines(ROWS, ROW_COUNT) + "With any option a stop's report goes to standard error.\n";

CasegenAction parse_options(int argc, const char* const* argv, CasegenOptions* o, std::string* error) {
  std::vector<std::u16string> args;
  for (int i = 1; i < argc; i++) args.push_back(plat::arg_path(argv[i]));
  cli::Parsed p;
  *error = cli::parse(args, ROWS, ROW_COUNT, 0, &p);
  // A bare number is most likely the count, as the prompt would take it
  // (unless --count is there already).
  const bool count_named = std::any_of(args.begin(), args.end(), [](const std::u16string& a) {
    return a.compare(0, 7, u"--count") == 0;
  });
  if (p.unknown && !count_named && !p.unknown->empty() &&
      std::all_of(p.unknown->begin(), p.unknown->end(), [](char16_t c) { return c >= u'0' && c <= u'9'; }))
    *error += " (for that many games: --count " + std::string(p.unknown->begin(), p.unknown->end()) + ")";
  if (!error->empty()) return CasegenAction::USAGE_ERROR;
  if (p.action != nullptr) return p.action == &ROWS[HELP] ? CasegenAction::HELP : CasegenAction::VERSION;
  const std::vector<cli::Value>& v = p.values;
  o->has_seed = v[SEED].given;
  if (o->has_seed) o->seed = static_cast<std::uint32_t>(v[SEED].number);
  o->has_count = v[COUNT].given;
  if (o->has_count) o->count = static_cast<std::int32_t>(v[COUNT].number);
  if (v[MIN].given) o->lo = static_cast<std::int32_t>(v[MIN].number);
  if (v[MAX].given) o->hi = static_cast<std::int32_t>(v[MAX].number);
  o->to_stdout = v[STDOUT].given;
  o->lf = v[LF].given;
  o->trailing_blank = !v[NO_TRAILING_BLANK].given;
  if (o->lo > o->hi) {
    *error = std::string("the smallest count (") + (v[MIN].given ? "--min " : "default ") + std::to_string(o->lo) +
             ") is above the largest (" + (v[MAX].given ? "--max " : "default ") + std::to_string(o->hi) + ")";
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
    rewrite_whole(F);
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
  const CasegenAction action = parse_options(argc, argv, &o, &error);
  switch (action) {
    case CasegenAction::RUN:
      // The prompt form reads the number of games on standard input: that
      // must not be the game.inp it empties.
      if (!o.has_count) error = cli::output_among_inputs({{"input", u""}}, {{"output", u"game.inp"}});
      if (!error.empty()) break;
      cli::name_closed_pipe("casegen", o.has_count && !o.to_stdout ? u"game.inp" : u"");
      casegen_run(o);
    case CasegenAction::HELP:
    case CasegenAction::VERSION:
      cli::run_action(ROWS[action == CasegenAction::HELP ? HELP : VERSION], CASEGEN_USAGE, "casegen");
    case CasegenAction::USAGE_ERROR:
      break;
  }
  cli::usage_error("casegen: " + error, USAGE_LINE);
}
