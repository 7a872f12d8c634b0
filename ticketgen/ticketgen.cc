/*
 * Produces a lottery case as text: a line with N, ALPHA and BETA, then one ticket per client.
 * Arguments are parsed through the ROWS table into a TicketgenOptions, checked against the wanted
 * shape, and only then used to draw. The draws share one generator, seeded once in run(), so a
 * given seed and set of options fix the tickets as long as the order of the RANDOM calls stays the
 * same. The finished vector is then written through the single file F, and the program ends by
 * HALT.
 */
#include "ticketgen/ticketgen.h"

#include <algorithm>

#include "runtime/cli.h"
#include "runtime/random.h"
#include "runtime/rterror.h"
#include "runtime/textfile.h"
#include "runtime/textwrite.h"

namespace {

const char USAGE_LINE[] =
    "usage: ticketgen [--seed S] [--n N] [--alpha A] [--beta B] [--values V] [--shape SHAPE] [--output FILE] "
    "[--lf] (see --help)";

// Both the upper limit of --n and the N that the max shapes set for themselves. The help texts
// below spell the number out, so they have to change with it.
const std::int32_t MAX_CLIENTS = 100000;

// Parallel to SHAPES: the position of the matched word is the index used there. A new word goes at
// the same place in both, ahead of the nullptr.
const char* const SHAPE_WORDS[] = {"random", "distinct", "equal", "tie", "unique-min", "max-pos", "max-neg", nullptr};
const Shape SHAPES[] = {Shape::RANDOM, Shape::DISTINCT, Shape::EQUAL, Shape::TIE, Shape::UNIQUE_MIN,
                        Shape::MAX_POS, Shape::MAX_NEG};

// The options, in --help's order; each goes to the row of its name.
enum Row { SEED, N_OPT, ALPHA, BETA, VALUES, SHAPE, OUTPUT_OPT, LF, HELP, VERSION, ROW_COUNT };
// The rows must stand in the order of enum Row, because parsing indexes the values by Row and
// recognises --help by the address of its row. The ranges given here are what make the later
// narrowing casts lossless.
const cli::Option ROWS[ROW_COUNT] = {
    cli::number("--seed", 0, 4294967295LL,
                "  --seed S       seed the generator with S (0 to 4294967295): the same options give the same bytes\n"),
    cli::number("--n", 1, MAX_CLIENTS, "  --n N          the number of clients, 1 to 100000 (default 10)\n"),
    cli::number("--alpha", INT32_MIN, INT32_MAX,
                "  --alpha A      what each client pays, a 32-bit signed number (default 10)\n"),
    cli::number("--beta", INT32_MIN, INT32_MAX, "  --beta B       what each winner gets, a 32-bit signed number (default 5)\n"),
    cli::number("--values", 1, INT32_MAX,
                "  --values V     tickets are drawn from 0..V-1, V from 1 to 2147483647 (default N)\n"),
    cli::word("--shape", SHAPE_WORDS,
              "  --shape SHAPE  random (default): every ticket drawn alone\n"
              "                 distinct: N different tickets (needs V >= N)\n"
              "                 equal: one ticket for all clients\n"
              "                 tie: two or more tickets share the fewest holders (needs N >= 2, V >= 2,\n"
              "                      and N even when V = 2)\n"
              "                 unique-min: exactly one client holds the lucky number, every other ticket\n"
              "                      two or more (needs N = 1, or N >= 3 and V >= 2)\n"
              "                 max-pos, max-neg: N = 100000, tickets 2147483648-V..2147483647, and ALPHA\n"
              "                      2147483647, BETA -2147483648 (max-pos) or the reverse (max-neg), so\n"
              "                      that PROFIT needs 64 bits (these set N, ALPHA and BETA themselves)\n"),
    cli::path("--output", "a value",
              "  --output FILE  write the case to FILE instead of standard output (- for standard output)\n"),
    cli::flag("--lf", nullptr, "  --lf           end every line with LF instead of CR LF (the same tickets)\n"),
    cli::action("--help", "  --help         show this text\n"),
    cli::action("--version", "  --version      show the version\n"),
};

// Why the options cannot make their shape, or empty.
std::string impossible(const TicketgenOptions& o) {
  // Expects v already filled in: a v still at 0 would be refused by distinct, whatever N is.
  const std::int32_t n = o.n, v = o.values;
  switch (o.shape) {
    case Shape::DISTINCT:
      if (v < n) return "distinct needs --values at least N (" + std::to_string(n) + ")";
      break;
    case Shape::TIE:
      if (n < 2) return "tie needs N of 2 or more";
      if (v < 2) return "tie needs --values of 2 or more";
      // With two ticket numbers both must share the fewest holders, so N is twice that count: 6
      // splits 3 and 3, while 7 cannot be split evenly.
      if (v == 2 && n % 2 != 0) return "tie with --values 2 needs an even N";
      break;
    case Shape::UNIQUE_MIN:
      // One client holds the lucky number and any other ticket needs two holders, so the smallest
      // case beyond a single client has 3.
      if (n == 2) return "unique-min needs N = 1 or N of 3 or more";
      if (n >= 3 && v < 2) return "unique-min needs --values of 2 or more";
      break;
    default:
      break;
  }
  return "";
}

// Draws `count` different numbers from 0..v-1 (count <= v), each drawn
// again until it differs from those drawn before it. The numbers seen are
// kept in an open-addressing table of at least twice `count` slots (a power
// of two, so at most half full), -1 marking a free slot: no number drawn is
// negative.
std::vector<std::int32_t> draw_distinct(std::int32_t count, std::int32_t v) {
  std::vector<std::int32_t> out;
  out.reserve(static_cast<std::size_t>(count));
  // At least 16 slots. For count = 10 the loop stops at bits = 5, since 16 < 20 <= 32.
  int bits = 4;
  while ((std::int64_t{1} << bits) < 2 * std::int64_t{count}) bits++;
  std::vector<std::int32_t> slot(std::size_t{1} << bits, -1);
  const std::uint32_t mask = (std::uint32_t{1} << bits) - 1;
  while (static_cast<std::int32_t>(out.size()) < count) {
    const std::int32_t x = RANDOM(v);
    // Fibonacci hashing: the top bits of the product pick the first slot.
    std::uint32_t i = (static_cast<std::uint32_t>(x) * 2654435769u) >> (32 - bits);
    while (slot[i] != -1 && slot[i] != x) i = (i + 1) & mask;
    // A free slot means x is new. Otherwise the probe stopped on x itself, and the outer loop
    // draws again without growing out. When count equals v the last few numbers can take many
    // draws.
    if (slot[i] == -1) {
      slot[i] = x;
      out.push_back(x);
    }
  }
  return out;
}

// Fisher-Yates from the end: for k = size down to 2, exchange positions k
// and 1 + RANDOM(k) (positions from 1).
void shuffle(std::vector<std::int32_t>* t) {
  for (std::int32_t k = static_cast<std::int32_t>(t->size()); k >= 2; k--) {
    // j may equal k, which leaves that ticket in place; this is needed for all orders to be
    // equally likely.
    const std::int32_t j = 1 + RANDOM(k);
    std::swap((*t)[k - 1], (*t)[j - 1]);
  }
}

// Picks t tickets with s holders each and gives the remaining clients, if any, to one further
// ticket. Relies on impossible() having refused the cases in which the loop could never find a
// fit.
std::vector<std::int32_t> draw_tie(std::int32_t n, std::int32_t v) {
  std::int32_t t = 0, s = 0, rest = 0;
  do {
    t = 2 + RANDOM(std::min(v, n) - 1);
    s = 1 + RANDOM(n / t);
    // A remainder must outnumber s, or its ticket would join or undercut the tie, and it needs a
    // number beyond the t used. For n = 10, v = 10: t = 3, s = 2 leaves 4 and is kept; t = 3, s =
    // 3 leaves 1 and is drawn again.
    rest = n - t * s;
  } while (!(rest == 0 || (rest > s && t < v)));
  const std::vector<std::int32_t> value = draw_distinct(t + (rest > 0 ? 1 : 0), v);
  std::vector<std::int32_t> tickets;
  tickets.reserve(static_cast<std::size_t>(n));
  for (std::int32_t g = 0; g < t; g++) tickets.insert(tickets.end(), static_cast<std::size_t>(s), value[g]);
  if (rest > 0) tickets.insert(tickets.end(), static_cast<std::size_t>(rest), value[t]);
  shuffle(&tickets);
  return tickets;
}

// Must not be called with n = 2: the bound (n - 1) / 2 would be 0.
std::vector<std::int32_t> draw_unique_min(std::int32_t n, std::int32_t v) {
  if (n == 1) return {RANDOM(v)};
  // Each other ticket takes at least two of the n - 1 remaining clients, and one number is
  // reserved for the lone holder. With n = 10 and v = 10 that allows 1 to 4 others.
  const std::int32_t others = 1 + RANDOM(std::min(v - 1, (n - 1) / 2));
  const std::vector<std::int32_t> value = draw_distinct(others + 1, v);
  std::vector<std::int32_t> holders(static_cast<std::size_t>(others), 2);
  // Everyone starts from two holders, and the clients left over are dealt out at random. For n =
  // 10 and others = 3, six are placed and k runs from 6 to 8, adding three more.
  for (std::int32_t k = 2 * others; k < n - 1; k++) holders[static_cast<std::size_t>(RANDOM(others))]++;
  std::vector<std::int32_t> tickets;
  tickets.reserve(static_cast<std::size_t>(n));
  for (std::int32_t g = 0; g < others; g++)
    tickets.insert(tickets.end(), static_cast<std::size_t>(holders[static_cast<std::size_t>(g)]), value[g + 1]);
  shuffle(&tickets);
  // The vector holds n - 1 tickets here, so positions 1 to n cover every gap, including both ends.
  const std::int32_t at = 1 + RANDOM(n);
  tickets.insert(tickets.begin() + (at - 1), value[0]);
  return tickets;
}

TextFile F;

}  // namespace

// Has to stay below ROWS: objects in one source file are initialised in order of definition, and
// this one reads the table.
const std::string TICKETGEN_USAGE =
    "usage: ticketgen [--seed S] [--n N] [--alpha A] [--beta B] [--values V] [--shape SHAPE]\n"
    "                 [--output FILE] [--lf]\n"
    "       ticketgen --help | --version\n"
    "Writes a LOTTERY case: the line N ALPHA BETA, then one ticket per line (CR LF line ends,\n"
    "or LF with --lf), to standard output or FILE. Without --seed it seeds from the clock and\n"
    "writes the seed to standard error as \"seed: S\".\n" +
    cli::help_lines(ROWS, ROW_COUNT) +
    "A bad option or a shape that cannot be made: exit status 64, nothing written.\n"
    "A stop's report goes to standard error.\n";

// Options that were not given keep the defaults already in *o. After a usage error *o may be
// partly filled in and should not be used.
TicketgenAction parse_ticketgen_options(const std::vector<std::u16string>& args, TicketgenOptions* o,
                                        std::string* error) {
  cli::Parsed p;
  *error = cli::parse(args, ROWS, ROW_COUNT, 0, &p);
  if (!error->empty()) return TicketgenAction::USAGE_ERROR;
  // Any action other than --help counts as --version, so a third action row would need its own
  // case here.
  if (p.action != nullptr) return p.action == &ROWS[HELP] ? TicketgenAction::HELP : TicketgenAction::VERSION;
  const std::vector<cli::Value>& v = p.values;
  if (v[SEED].given) {
    // A separate flag, because 0 is a valid seed.
    o->has_seed = true;
    o->seed = static_cast<std::uint32_t>(v[SEED].number);
  }
  if (v[N_OPT].given) o->n = static_cast<std::int32_t>(v[N_OPT].number);
  if (v[ALPHA].given) o->alpha = static_cast<std::int32_t>(v[ALPHA].number);
  if (v[BETA].given) o->beta = static_cast<std::int32_t>(v[BETA].number);
  if (v[VALUES].given) o->values = static_cast<std::int32_t>(v[VALUES].number);
  if (v[SHAPE].given) o->shape = SHAPES[v[SHAPE].number];
  if (v[OUTPUT_OPT].given) {
    o->has_output = true;
    o->output = v[OUTPUT_OPT].text;
  }
  o->lf = v[LF].given;
  if (o->shape == Shape::MAX_POS || o->shape == Shape::MAX_NEG) {
    // Explicit values are refused rather than silently overridden; --values remains free to
    // choose.
    if (v[N_OPT].given || v[ALPHA].given || v[BETA].given) {
      *error = "--shape max-pos and max-neg set N, ALPHA and BETA themselves";
      return TicketgenAction::USAGE_ERROR;
    }
    o->n = MAX_CLIENTS;
    // The payments alone come to 100000 * 2147483647 = 214748364700000, well past 32 bits. BETA
    // has the opposite sign so that subtracting the winners' share enlarges the total instead of
    // cancelling it.
    o->alpha = o->shape == Shape::MAX_POS ? INT32_MAX : INT32_MIN;
    o->beta = o->shape == Shape::MAX_POS ? INT32_MIN : INT32_MAX;
  }
  // 0 can only mean not given, as --values starts at 1. This comes after the max shapes have set
  // N, so they default to 100000 rather than 10, and before impossible(), which compares the final
  // value.
  if (o->values == 0) o->values = o->n;
  *error = impossible(*o);
  return error->empty() ? TicketgenAction::RUN : TicketgenAction::USAGE_ERROR;
}

std::vector<std::int32_t> draw_tickets(const TicketgenOptions& o) {
  const std::int32_t n = o.n, v = o.values;
  std::vector<std::int32_t> tickets;
  switch (o.shape) {
    case Shape::RANDOM:
      for (std::int32_t k = 0; k < n; k++) tickets.push_back(RANDOM(v));
      break;
    case Shape::DISTINCT:
      tickets = draw_distinct(n, v);
      break;
    case Shape::EQUAL:
      // A single draw, copied to all n clients.
      tickets.assign(static_cast<std::size_t>(n), RANDOM(v));
      break;
    case Shape::TIE:
      tickets = draw_tie(n, v);
      break;
    case Shape::UNIQUE_MIN:
      tickets = draw_unique_min(n, v);
      break;
    case Shape::MAX_POS:
    case Shape::MAX_NEG:
      // Counts down from the top: V = 3 gives 2147483645 to 2147483647. The largest V still leaves
      // tickets of at least 1.
      for (std::int32_t k = 0; k < n; k++) tickets.push_back(INT32_MAX - RANDOM(v));
      break;
  }
  return tickets;
}

namespace {

[[noreturn]] void run(const TicketgenOptions& o) {
  if (o.has_seed) {
    RANDSEED = o.seed;
  } else {
    RANDOMIZE();
    // Reported before the first draw, so that passing this number to --seed repeats the case.
    rt::write_error_line("seed: " + std::to_string(RANDSEED));
  }
  // Every ticket is drawn before the file is touched.
  const std::vector<std::int32_t> tickets = draw_tickets(o);
  if (o.has_output && o.output != u"-") {
    // Whole or not at all: a failure part-way leaves the earlier file.
    rewrite_path_whole(F, o.output);
    // IOCHECK takes no path, so a failed open is first handed over together with the file's name.
    if (rt::pending_code() != 0) cli::cannot_open("ticketgen", o.output, rt::pending_code());
    IOCHECK();
  } else {
    // Standard output as a file of its own, written in the same blocks.
    ASSIGN(F, "");
    REWRITE(F);
    IOCHECK();
  }
  // Set before the first break is written, so that the header line ends like the ticket lines.
  if (o.lf) rt::use_lf_line_end(F);
  {
    rt::BlockWriter w(F);
    w.put_int64(o.n);
    w.put_char(' ');
    w.put_int64(o.alpha);
    w.put_char(' ');
    w.put_int64(o.beta);
    w.put_break();
    for (const std::int32_t t : tickets) {
      // A line: at most 10 digits and a break (both of whose bytes are stored).
      std::uint8_t* p = w.room();
      if (p == nullptr) break;
      if (t < 0) {  // no shape draws one; the general path writes the sign
        w.put_int64(t);
        w.put_break();
        continue;
      }
      const std::uint32_t len = rt::BlockWriter::put_decimal(p, static_cast<std::uint32_t>(t));
      // Claims just the bytes of this line: ticket 42 takes 4 with CR LF and 3 with LF.
      w.take(len + w.put_break_at(p + len));
    }
    w.finish();
  }
  IOCHECK();
  CLOSE(F);
  IOCHECK();
  HALT(0);
}

}  // namespace

void ticketgen_program(const std::vector<std::u16string>& args) {
  // A stop reports on standard error, wherever the case goes: standard
  // output holds the case only.
  rt::report_on_stderr(true);
  TicketgenOptions o;
  std::string error;
  const TicketgenAction action = parse_ticketgen_options(args, &o, &error);
  switch (action) {
    case TicketgenAction::RUN:
      // No break is needed, since run() is declared noreturn and ends in HALT.
      run(o);
    case TicketgenAction::HELP:
    case TicketgenAction::VERSION:
      cli::run_action(ROWS[action == TicketgenAction::HELP ? HELP : VERSION], TICKETGEN_USAGE, "ticketgen");
    case TicketgenAction::USAGE_ERROR:
      break;
  }
  cli::usage_error("ticketgen: " + error, USAGE_LINE);
}
