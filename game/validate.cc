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

// The value of --max-games at args[*k] ("--max-games K" or "--max-games=K"),
// *k moved past it.
std::int64_t max_games_value(const std::vector<std::u16string>& args, std::size_t* k) {
  const std::u16string& a = args[*k];
  std::u16string value;
  if (a.size() > 11) {
    value = a.substr(12);
  } else {
    if (*k + 1 >= args.size()) game_usage_error("--max-games needs a value");
    value = args[++*k];
  }
  std::int64_t v = 0;
  bool ok = !value.empty() && value.size() <= 10;
  for (char16_t c : value) {
    if (c < u'0' || c > u'9') ok = false;
    v = v * 10 + (c - u'0');
  }
  if (!ok || v > INT32_MAX)
    game_usage_error("--max-games takes a number from 0 to 2147483647, not '" + rt::visible(arg_text(value)) + "'");
  return v;
}

}  // namespace

void game_validate(const std::vector<std::u16string>& args) {
  // --validate [--lf-only] [--no-trailing-blank] [--max-games K] [INPUT]
  // [--kattis [FLAGS...]]: INPUT, when named, comes before --kattis. What
  // follows --kattis is the judge's flags: ignored but for --lf-only,
  // --no-trailing-blank and --max-games, and a --max-games there wins over
  // one before --kattis (the package's default).
  bool kattis = false, lf_only = false, trailing_blank = true;
  std::int64_t max_games = DEFAULT_MAX_GAMES;
  bool max_given = false, flag_max_given = false;
  const std::u16string* input = nullptr;
  for (std::size_t k = 1; k < args.size(); k++) {
    const std::u16string& a = args[k];
    if (a == u"--lf-only") {
      lf_only = true;
    } else if (a == u"--no-trailing-blank") {
      trailing_blank = false;
    } else if (a == u"--max-games" || a.compare(0, 12, u"--max-games=") == 0) {
      bool& given = kattis ? flag_max_given : max_given;
      const std::int64_t v = max_games_value(args, &k);
      if (given) game_usage_error("--max-games given twice");
      given = true;
      max_games = v;
    } else if (kattis) {
      continue;
    } else if (a == u"--kattis") {
      kattis = true;
    } else if (input != nullptr || (a.size() > 1 && a[0] == u'-')) {
      game_usage_error("--validate: unexpected argument " + rt::visible(arg_text(a)));
    } else {
      input = &a;
    }
  }
  const bool from_stdin = input == nullptr || *input == u"-";
  const std::string name = from_stdin ? "standard input" : arg_text(*input);
  const CaseScan scan = scan_case(input, lf_only, [max_games, trailing_blank](CaseScanner& s) {
    check_game(s, max_games, trailing_blank);
  });
  if (scan.io_code != 0) {
    // Neither valid nor invalid: the I/O code is the exit status, as for a stop.
    rt::write_error_line("game: cannot read " + name + " (I/O error " + std::to_string(scan.io_code) + ")");
    HALT(scan.io_code);
  }
  if (!scan.message.empty()) {
    rt::write_error_line(name + ": " + scan.message);
    HALT(kattis ? KATTIS_INVALID : INVALID);
  }
  HALT(kattis ? KATTIS_VALID : VALID);
}
