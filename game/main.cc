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

const char FILE_TEXT[] = "a file (- for the standard stream)";

// The options of --help, in its order. The batch reads the first three
// (BATCH_ROWS); --validate, --help and --version count only as the first
// argument, and --validate reads its own (game_validate, whose rows' help
// lines follow --validate's).
enum Row { INPUT_ROW, OUTPUT_ROW, LF, BATCH_ROWS, VALIDATE = BATCH_ROWS, HELP, VERSION, ROW_COUNT };
const cli::Option ROWS[ROW_COUNT] = {
    cli::path("--input", FILE_TEXT,
              "  --input FILE   read the games from FILE instead of game.inp (- for standard input)\n"),
    cli::path("--output", FILE_TEXT,
              "  --output FILE  write the answers to FILE instead of game.out (- for standard output,\n"
              "                 in whole 256-byte blocks)\n"),
    cli::flag("--lf", nullptr,
              "  --lf           with --input or --output: end each answer line with LF instead of CR LF\n"
              "                 (with --input or --output a stop's report goes to standard error)\n"),
    cli::action("--validate",
                "  --validate [--lf-only] [--no-trailing-blank] [--max-games K] [INPUT]\n"
                "  --validate [--lf-only] [--no-trailing-blank] [--max-games K] [INPUT] --kattis [FLAGS...]\n"
                "                 the input validator (INPUT or standard input): exit status 0 for a valid\n"
                "                 case, 1 for an invalid one, with one line naming its line and column on\n"
                "                 standard error; with --kattis the statuses are 42 and 43, and what\n"
                "                 follows --kattis is the judge's flags, ignored but for --lf-only,\n"
                "                 --no-trailing-blank and --max-games (which then wins over one given\n"
                "                 before --kattis)\n"),
    cli::action("--help", "  --help         this text\n"),
    cli::action("--version", "  --version      the version\n"),
};

// Built only when asked for: not at every start.
std::string help_text() {
  return "game: the reference solver of the task GAME.\n"
         "Reads game.inp in the working folder and writes game.out there, one line per game:\n"
         "A when the player to move in the starting position wins, B otherwise.\n" +
         cli::help_lines(ROWS, HELP) + validate_help_lines() + cli::help_lines(ROWS + HELP, 2) +
         "Any other argument is a usage error (exit status 64), and no file is touched.\n";
}

// The options, before any file is opened: returns only to run the batch.
void options(const std::vector<std::u16string>& args) {
  rt::use_platform_line_end(OUTPUT);
  // A failed write of the help or the version changes no status.
  if (args[0] == u"--help") {
    cli::put_lines(help_text().c_str());
    IORESULT();
    HALT(0);
  }
  if (args[0] == u"--version") {
    cli::put_version("game");
    IORESULT();
    HALT(0);
  }
  if (args[0] == u"--validate") game_validate(args);
  cli::Parsed p;
  const std::string problem = cli::parse(args, ROWS, BATCH_ROWS, 0, &p);
  if (!problem.empty()) game_usage_error(problem);
  BatchStreams& b = game::BATCHSTREAMS;
  b.lf = p.values[LF].given;
  b.input_given = p.values[INPUT_ROW].given;
  b.input = p.values[INPUT_ROW].text;
  b.output_given = p.values[OUTPUT_ROW].given;
  b.output = p.values[OUTPUT_ROW].text;
  if (b.lf && !b.input_given && !b.output_given) game_usage_error("--lf needs --input or --output");
  // The answers never take the place of the games they answer.
  const std::string shared = cli::output_among_inputs(
      {{b.input_given ? "--input" : "input", !b.input_given ? u"game.inp" : b.input == u"-" ? u"" : b.input}},
      {{b.output_given ? "--output" : "output", !b.output_given ? u"game.out" : b.output == u"-" ? u"" : b.output}});
  if (!shared.empty()) game_usage_error(shared);
  // With the kit's own options a stop reports on standard error, so that
  // standard output, when it carries the answers, holds answers only.
  rt::report_on_stderr(true);
  cli::name_closed_pipe("game", !b.output_given ? u"game.out" : b.output == u"-" ? u"" : b.output);
}

}  // namespace

// The arguments as wide paths, from the back end's entry: file names of any
// characters.
int kit_main(const std::vector<std::u16string>& args) {
  rt::start();
  // options reads args[0] unconditionally, so an empty list must not reach it.
  if (!args.empty()) options(args);
  game_main();
}
