#include <cstring>
#include <string>

#include "game/game.h"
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
    "  --help     this text",
    "  --version  the version",
    "Any other argument is a usage error (exit status 64), and no file is touched.",
};

void put_line(TextFile& f, const std::string& s) {
  WRITESTR(f, s);
  ENDLINE(f);
  IORESULT();
}

// The options, before any file is opened; never returns.
[[noreturn]] void options(const char* first) {
  rt::use_platform_line_end(OUTPUT);
  if (std::strcmp(first, "--help") == 0) {
    for (const char* line : HELP) put_line(OUTPUT, line);
    HALT(0);
  }
  if (std::strcmp(first, "--version") == 0) {
    put_line(OUTPUT, std::string("game ") + KIT_VERSION);
    HALT(0);
  }
  rt::write_error_line(std::string("game: unknown option ") + rt::visible(first) + " (game --help shows the usage)");
  HALT(USAGE_STATUS);
}

}  // namespace

int main(int argc, char** argv) {
  rt::start();
  if (argc > 1) options(argv[1]);
  game_main();
}
