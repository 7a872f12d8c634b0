// ticketgen: writes a random LOTTERY case, "N ALPHA BETA" and then one ticket
// per line, in one of several shapes (random, distinct, equal, tie,
// unique-min, max-pos, max-neg), reproducible from a seed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class Shape { RANDOM, DISTINCT, EQUAL, TIE, UNIQUE_MIN, MAX_POS, MAX_NEG };

struct TicketgenOptions {
  bool has_seed = false;
  std::uint32_t seed = 0;
  std::int32_t n = 10;
  std::int32_t alpha = 10;
  std::int32_t beta = 5;
  std::int32_t values = 0;  // tickets drawn from 0..values-1; 0: not given (N)
  Shape shape = Shape::RANDOM;
  bool has_output = false;
  std::u16string output;  // the case file; standard output without --output or for "-"
  bool lf = false;        // every line ended by LF instead of CR LF
};

enum class TicketgenAction { RUN, HELP, VERSION, USAGE_ERROR };

// Reads the arguments after the program's name (as plat::arg_path gives
// them, or as Windows holds them). USAGE_ERROR sets *error to one line: an
// unknown or repeated option, a bad value, or a shape that these options
// cannot make. On RUN every field is final (values and the max shapes'
// N, ALPHA and BETA filled in).
TicketgenAction parse_ticketgen_options(const std::vector<std::u16string>& args, TicketgenOptions* o,
                                        std::string* error);

// The tickets of clients 1..N, drawn from the generator as seeded (see the
// README for the order of the draws).
std::vector<std::int32_t> draw_tickets(const TicketgenOptions& o);

// The --help text, lines ended by "\n".
extern const std::string TICKETGEN_USAGE;

// Whole program after rt::start(): options, then the case, the help, the
// version or a usage error (exit status 64, nothing written).
[[noreturn]] void ticketgen_program(const std::vector<std::u16string>& args);
