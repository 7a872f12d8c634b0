// game --validate: the input validator of GAME. A case passes only in its
// canonical form: the number of games (0..the bound, 10^6 unless
// --max-games says otherwise) alone on the first line, then exactly that
// many lines of four counts 0..9 separated by single blanks, optionally
// followed by the one blank that casegen writes after each count (refused
// with --no-trailing-blank, the line shape of the judges' packages), each
// game's key A*1000+B*100+C*10+D at most 9000; plain decimal, one line-end
// style (LF only with --lf-only), a last line end and nothing after it.
#include <cstdint>

#include "game/game.h"
#include "game/key.h"
#include "runtime/casescan.h"
#include "runtime/cli.h"
#include "runtime/platform.h"
#include "runtime/rterror.h"
#include "runtime/textfile.h"
#include "runtime/textwrite.h"

void game_usage_error(const std::string& problem) {
  cli::usage_error("game: " + problem + " (game --help shows the usage)");
}

namespace {

enum : int { VALID = 0, INVALID = 1, KATTIS_VALID = 42, KATTIS_INVALID = 43 };
const std::int64_t DEFAULT_MAX_GAMES = 1000000;

// trailing_blank: the one blank after a game's fourth count is taken.
void check_game(CaseScanner& s, std::int64_t max_games, bool trailing_blank) {
  std::int64_t games = 0;
  s.number(0, max_games, "the number of games", &games);
  s.line_end("the number of games");
  static const char* const LETTER[] = {"A", "B", "C", "D"};
  for (std::int64_t g = 1; g <= games && !s.failed(); g++) {
    const long line = s.line();
    std::int64_t key = 0;
    for (int k = 0; k < 4; k++) {
      std::int64_t count = 0;
      const auto what = [k, g] { return std::string("the count ") + LETTER[k] + " of game " + std::to_string(g); };
      s.number(0, 9, what, &count);
      key = key * 10 + count;
      if (k < 3 || (trailing_blank && s.peek() == ' ')) s.blank(what);
    }
    if (!s.failed() && key > MAXTT)
      s.fail_at(line, 1, "game " + std::to_string(g) + " has the key A*1000+B*100+C*10+D = " + std::to_string(key) +
                             ", above " + std::to_string(MAXTT));
    s.line_end([g] { return "game " + std::to_string(g); });
  }
  s.end("the last line end");
}

// --validate's options, in --help's order. What follows --kattis is the
// judge's flags: passed over but for --lf-only, --no-trailing-blank and
// --max-games, and a --max-games there wins over one before --kattis (the
// package's default).
enum ValidateRow { MAX_GAMES, LF_ONLY, NO_TRAILING_BLANK, KATTIS, VALIDATE_ROWS };
const cli::Option VALIDATE_TABLE[VALIDATE_ROWS] = {
    cli::after_rest(cli::number("--max-games", 0, INT32_MAX,
                                "  --max-games K  with --validate: at most K games (default 1000000)\n")),
    cli::after_rest(cli::repeatable(
        cli::flag("--lf-only", nullptr, "  --lf-only      with --validate: LF line ends only, any CR refused\n"))),
    cli::after_rest(cli::repeatable(cli::flag("--no-trailing-blank", nullptr,
                                              "  --no-trailing-blank\n"
                                              "                 with --validate: no blank after a game's fourth count\n"))),
    cli::rest("--kattis"),
};

}  // namespace

std::string validate_help_lines() { return cli::help_lines(VALIDATE_TABLE, VALIDATE_ROWS); }

void game_validate(const std::vector<std::u16string>& args) {
  // --validate [--lf-only] [--no-trailing-blank] [--max-games K] [INPUT]
  // [--kattis [FLAGS...]]: INPUT, when named, comes before --kattis.
  cli::Parsed p;
  const std::string problem =
      cli::parse(std::vector<std::u16string>(args.begin() + 1, args.end()), VALIDATE_TABLE, VALIDATE_ROWS, 1, &p);
  if (p.unknown) game_usage_error("--validate: unexpected argument " + rt::visible(arg_text(*p.unknown)));
  if (!problem.empty()) game_usage_error(problem);
  const std::vector<cli::Value>& v = p.values;
  const bool kattis = v[KATTIS].given;
  const bool lf_only = v[LF_ONLY].any();
  const bool trailing_blank = !v[NO_TRAILING_BLANK].any();
  const bool max_given = v[MAX_GAMES].any();
  const std::int64_t max_games = max_given ? v[MAX_GAMES].number : DEFAULT_MAX_GAMES;
  const std::u16string* input = p.operands.empty() ? nullptr : &p.operands[0];
  const bool from_stdin = input == nullptr || *input == u"-";
  const std::string name = from_stdin ? "standard input" : arg_text(*input);
  const CaseScan scan = scan_case(input, lf_only, [max_games, trailing_blank](CaseScanner& s) {
    check_game(s, max_games, trailing_blank);
  });
  if (scan.io_code != 0) {
    // Neither valid nor invalid: the I/O code is the exit status, as for a stop.
    if (from_stdin)
      rt::write_error_line("game: cannot read standard input: " + plat::last_error_text());
    else
      cli::cannot_open("game", *input, scan.io_code);
    HALT(scan.io_code);
  }
  if (!scan.message.empty()) {
    rt::write_error_line(name + ": " + scan.message);
    HALT(kattis ? KATTIS_INVALID : INVALID);
  }
  HALT(kattis ? KATTIS_VALID : VALID);
}
