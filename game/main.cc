#include <string>
#include <vector>

#include "game/game.h"
#include "runtime/args.h"
#include "runtime/cli.h"
#include "runtime/rterror.h"
#include "runtime/start.h"
#include "runtime/textfile.h"
#include "runtime/textwrite.h"

namespace {

const char HELP[] =
    "game: the reference solver of the task GAME.\n"
    "Reads game.inp in the working folder and writes game.out there, one line per game:\n"
    "A when the player to move in the starting position wins, B otherwise.\n"
    "  --input FILE   read the games from FILE instead of game.inp (- for standard input)\n"
    "  --output FILE  write the answers to FILE instead of game.out (- for standard output,\n"
    "                 in whole 256-byte blocks)\n"
    "  --lf           with --input or --output: end each answer line with LF instead of CR LF\n"
    "                 (with --input or --output a stop's report goes to standard error)\n"
    "  --validate [--lf-only] [--no-trailing-blank] [--max-games K] [INPUT]\n"
    "  --validate [--lf-only] [--no-trailing-blank] [--max-games K] [INPUT] --kattis [FLAGS...]\n"
    "                 the input validator (INPUT or standard input): exit status 0 for a valid\n"
    "                 case, 1 for an invalid one, with one line naming its line and column on\n"
    "                 standard error; with --kattis the statuses are 42 and 43, and what\n"
    "                 follows --kattis is the judge's flags, ignored but for --lf-only,\n"
    "                 --no-trailing-blank and --max-games (which then wins over one given\n"
    "                 before --kattis)\n"
    "  --max-games K  with --validate: at most K games (default 1000000)\n"
    "  --lf-only      with --validate: LF line ends only, any CR refused\n"
    "  --no-trailing-blank\n"
    "                 with --validate: no blank after a game's fourth count\n"
    "  --help         this text\n"
    "  --version      the version\n"
    "Any other argument is a usage error (exit status 64), and no file is touched.\n";

// The options, before any file is opened: returns only to run the batch.
void options(const std::vector<std::u16string>& args) {
  rt::use_platform_line_end(OUTPUT);
  // A failed write of the help or the version changes no status.
  if (args[0] == u"--help") {
    cli::put_lines(HELP);
    IORESULT();
    HALT(0);
  }
  if (args[0] == u"--version") {
    cli::put_version("game");
    IORESULT();
    HALT(0);
  }
  if (args[0] == u"--validate") game_validate(args);
  for (std::size_t k = 0; k < args.size(); k++) {
    const std::u16string& a = args[k];
    if (a == u"--lf") {
      if (game::BATCHSTREAMS.lf) game_usage_error("--lf given twice");
      game::BATCHSTREAMS.lf = true;
      continue;
    }
    const std::size_t eq = a.find(u'=');
    const std::u16string name = a.substr(0, eq);
    const bool input = name == u"--input";
    if (!input && name != u"--output") game_usage_error("unknown option " + rt::visible(arg_text(a)));
    std::u16string value;
    if (eq != std::u16string::npos) {
      value = a.substr(eq + 1);
    } else {
      if (k + 1 >= args.size()) game_usage_error(arg_text(name) + " needs a file (- for the standard stream)");
      value = args[++k];
    }
    if (value.empty()) game_usage_error(arg_text(name) + " needs a file (- for the standard stream)");
    bool& given = input ? game::BATCHSTREAMS.input_given : game::BATCHSTREAMS.output_given;
    if (given) game_usage_error(arg_text(name) + " given twice");
    given = true;
    (input ? game::BATCHSTREAMS.input : game::BATCHSTREAMS.output) = value;
  }
  if (game::BATCHSTREAMS.lf && !game::BATCHSTREAMS.input_given && !game::BATCHSTREAMS.output_given)
    game_usage_error("--lf needs --input or --output");
  // The answers never take the place of the games they answer.
  const BatchStreams& b = game::BATCHSTREAMS;
  const std::string shared = cli::output_among_inputs(
      {{b.input_given ? "--input" : "input", !b.input_given ? u"game.inp" : b.input == u"-" ? u"" : b.input}},
      {{b.output_given ? "--output" : "output", !b.output_given ? u"game.out" : b.output == u"-" ? u"" : b.output}});
  if (!shared.empty()) game_usage_error(shared);
  // With the kit's own options a stop reports on standard error, so that
  // standard output, when it carries the answers, holds answers only.
  rt::report_on_stderr(true);
}

}  // namespace

// The arguments as wide paths, from the back end's entry: file names of any
// characters.
int kit_main(const std::vector<std::u16string>& args) {
  rt::start();
  if (!args.empty()) options(args);
  game_main();
}
