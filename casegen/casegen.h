// casegen: writes a random "game.inp" of GAME positions.
//
// Started without arguments it asks for the number of games and writes that
// many games, every count drawn from 1..8, seeded from the clock. Options
// (parse_options) fix the seed, take the number of games from the command
// line, change the range of the counts, send the case to standard output, or
// end its lines with LF and without the blank after the last count.
#pragma once

#include <cstdint>
#include <string>

struct CasegenOptions {
  bool has_seed = false;
  std::uint32_t seed = 0;
  bool has_count = false;
  std::int32_t count = 0;
  std::int32_t lo = 1;  // every count is drawn from lo..hi, within 0..9
  std::int32_t hi = 8;
  bool to_stdout = false;  // only with has_count
  bool lf = false;         // only with has_count: LF line ends instead of CR LF
  bool trailing_blank = true;  // the blank after each game's fourth count; false only with has_count
};

enum class CasegenAction { RUN, HELP, VERSION, USAGE_ERROR };

// Reads argv[1..argc-1]. USAGE_ERROR sets *error to one line without a line
// break. Touches nothing outside its arguments.
CasegenAction parse_options(int argc, const char* const* argv, CasegenOptions* o, std::string* error);

// The text of --help, lines ended by "\n".
extern const std::string CASEGEN_USAGE;

// The main body; needs rt::start(), ends with HALT(0) or a stop.
// casegen_main() is the run without arguments, casegen_run(CasegenOptions())
// the same thing.
[[noreturn]] void casegen_main();
[[noreturn]] void casegen_run(const CasegenOptions& o);

// Whole program: options, then the run, the help, the version or a usage
// error (its line and the usage on standard error, exit status 64).
[[noreturn]] void casegen_program(int argc, const char* const* argv);

