#include <string>
#include <vector>

#include "game/game.h"
#include "runtime/args.h"
#include "runtime/start.h"
#include "runtime/textfile.h"
#include "runtime/textwrite.h"

namespace {

// A usage error: documented, and no stop of the solver ends with it.
const std::uint32_t USAGE_STATUS = 64;

const char* const HELP[] = {
    "game: the reference solver of the task GAME.",
    "Reads game.inp in the working folder and writes game.out there, one line per game:",
    "A when the player to move in the starting position wins, B otherwise.",
    "  --input FILE   read the games from FILE instead of game.inp (- for standard input)",
    "  --output FILE  write the answers to FILE instead of game.out (- for standard output,",
    "                 in whole 256-byte blocks; a stop's report then goes to standard error)",
    "  --validate [INPUT]",
    "  --validate --kattis [FLAGS...]",
    "                 the input validator (INPUT or standard input): exit status 0 for a valid",
    "                 case, 1 for an invalid one, with one line naming its line and column on",
    "                 standard error; with --kattis the case is read on standard input, the",
    "                 flags are ignored, and the statuses are 42 and 43",
    "  --max-games K  with --validate: at most K games (default 1000000)",
    "  --help         this text",
    "  --version      the version",
    "Any other argument is a usage error (exit status 64), and no file is touched.",
};

void put_line(TextFile& f, const std::string& s) {
  WRITESTR(f, s);
  ENDLINE(f);
  IORESULT();
}

[[noreturn]] void usage_error(const std::string& problem) {
  rt::write_error_line("game: " + problem + " (game --help shows the usage)");
  HALT(USAGE_STATUS);
}

// The options, before any file is opened: returns only to run the batch.
void options(const std::vector<std::u16string>& args) {
  rt::use_platform_line_end(OUTPUT);
  if (args[0] == u"--help") {
    for (const char* line : HELP) put_line(OUTPUT, line);
    HALT(0);
  }
  if (args[0] == u"--version") {
    put_line(OUTPUT, std::string("game ") + KIT_VERSION);
    HALT(0);
  }
  if (args[0] == u"--validate") game_validate(args);
  for (std::size_t k = 0; k < args.size(); k++) {
    const std::u16string& a = args[k];
    const std::size_t eq = a.find(u'=');
    const std::u16string name = a.substr(0, eq);
    const bool input = name == u"--input";
    if (!input && name != u"--output") usage_error("unknown option " + rt::visible(arg_text(a)));
    std::u16string value;
    if (eq != std::u16string::npos) {
      value = a.substr(eq + 1);
    } else {
      if (k + 1 >= args.size()) usage_error(arg_text(name) + " needs a file (- for the standard stream)");
      value = args[++k];
    }
    if (value.empty()) usage_error(arg_text(name) + " needs a file (- for the standard stream)");
    bool& given = input ? BATCHSTREAMS.input_given : BATCHSTREAMS.output_given;
    if (given) usage_error(arg_text(name) + " given twice");
    given = true;
    (input ? BATCHSTREAMS.input : BATCHSTREAMS.output) = value;
  }
  // Standard output carries the answers: a stop reports on standard error.
  if (BATCHSTREAMS.output_given && BATCHSTREAMS.output == u"-") rt::report_on_stderr(true);
}

}  // namespace

// The arguments as wide paths (on Windows in UTF-16, -municode): file names
// of any characters.
#ifdef _WIN32
int wmain(int argc, wchar_t** argv) {
#else
int main(int argc, char** argv) {
#endif
  rt::start();
  const std::vector<std::u16string> args = rt::wide_arguments(argc, argv);
  if (!args.empty()) options(args);
  game_main();
}
