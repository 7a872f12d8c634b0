// The case generator's main body and its options.
#include "casegen/casegen.h"

#include <cstdint>
#include <cstring>

#include "runtime/random.h"
#include "runtime/rterror.h"
#include "runtime/textfile.h"
#include "runtime/textread.h"
#include "runtime/textwrite.h"

#ifndef KIT_VERSION
#define KIT_VERSION "unknown"
#endif

const char FO[] = "game.inp";
// The largest key that game accepts: A*1000 + B*100 + C*10 + D.
const std::int32_t MAXKEY = 9000;

TextFile F;
std::int32_t N, I;

const char CASEGEN_USAGE[] =
    "usage: casegen [--seed S] [--count N [--stdout]] [--min A] [--max B]\n"
    "       casegen --help | --version\n"
    "Writes game.inp: the number of games, then four counts per game.\n"
    "Without --count it asks for the number of games; without --seed it seeds from the clock.\n"
    "  --seed S   seed the generator with S (0 to 4294967295): the same S and count give the same file\n"
    "  --count N  write N games (0 to 2147483647) without asking; without --seed the seed\n"
    "             is written to standard error as \"seed: S\"\n"
    "  --min A    smallest count, 0 to 9 (default 1)\n"
    "  --max B    largest count, 0 to 9 (default 8); with 9 allowed, a game with a key\n"
    "             A*1000+B*100+C*10+D above 9000 (which game refuses) is drawn again\n"
    "  --stdout   with --count: write the case to standard output instead of game.inp\n"
    "  --help     show this text\n"
    "  --version  show the version\n";

namespace {

const char USAGE_LINE[] = "usage: casegen [--seed S] [--count N [--stdout]] [--min A] [--max B] (see --help)";

// A decimal number of digits only, at most `max`.
bool parse_number(const char* s, std::uint32_t max, std::uint32_t* out) {
  if (*s == '\0') return false;
  std::uint64_t v = 0;
  for (; *s; s++) {
    if (*s < '0' || *s > '9') return false;
    v = v * 10 + static_cast<std::uint64_t>(*s - '0');
    if (v > max) return false;
  }
  *out = static_cast<std::uint32_t>(v);
  return true;
}

struct ValueOption {
  const char* name;
  std::uint32_t max;
};
const ValueOption VALUE_OPTIONS[] = {{"--seed", 4294967295u}, {"--count", 2147483647u}, {"--min", 9}, {"--max", 9}};

// Text with "\n" line ends, to OUTPUT with the platform's line end.
void write_lines(const char* text) {
  rt::use_platform_line_end(OUTPUT);
  for (const char* p = text; *p;) {
    const char* end = std::strchr(p, '\n');
    if (end == nullptr) end = p + std::strlen(p);
    WRITESTR(OUTPUT, std::string(p, end));
    IOCHECK();
    if (*end != '\n') break;
    ENDLINE(OUTPUT);
    IOCHECK();
    p = end + 1;
  }
  WRITEEND(OUTPUT);
  IOCHECK();
}

// The four counts of one game, drawn left to right from lo..hi; all four are
// drawn again while the key is above MAXKEY.
void draw_game(const CasegenOptions& o, std::int32_t* c) {
  const std::int32_t span = rt::checked_add(rt::checked_sub(o.hi, o.lo), 1);
  for (;;) {
    for (int k = 0; k < 4; k++) c[k] = rt::checked_add(o.lo, RANDOM(span));
    std::int32_t X = rt::checked_mul(c[0], 1000);
    X = rt::checked_add(X, rt::checked_mul(c[1], 100));
    X = rt::checked_add(X, rt::checked_mul(c[2], 10));
    X = rt::checked_add(X, c[3]);
    if (X <= MAXKEY) return;
  }
}

// One count and the blank after it.
void write_count(std::int32_t v) {
  WRITEINT(F, v);
  IOCHECK();
  WRITECHAR(F, ' ');
  IOCHECK();
}

}  // namespace

CasegenAction parse_options(int argc, const char* const* argv, CasegenOptions* o, std::string* error) {
  bool seen[4] = {};
  bool min_given = false, max_given = false;
  for (int i = 1; i < argc; i++) {
    std::string arg = argv[i];
    if (arg == "--help") return CasegenAction::HELP;
    if (arg == "--version") return CasegenAction::VERSION;
    if (arg == "--stdout") {
      if (o->to_stdout) {
        *error = "--stdout given twice";
        return CasegenAction::USAGE_ERROR;
      }
      o->to_stdout = true;
      continue;
    }
    // "--name value" or "--name=value".
    std::string name = arg, value;
    bool has_value = false;
    std::size_t eq = arg.find('=');
    if (arg.compare(0, 2, "--") == 0 && eq != std::string::npos) {
      name = arg.substr(0, eq);
      value = arg.substr(eq + 1);
      has_value = true;
    }
    int which = -1;
    for (int k = 0; k < 4; k++)
      if (name == VALUE_OPTIONS[k].name) which = k;
    if (which < 0) {
      *error = "unknown option: " + rt::visible(arg);
      return CasegenAction::USAGE_ERROR;
    }
    if (!has_value) {
      if (i + 1 >= argc) {
        *error = name + " needs a value";
        return CasegenAction::USAGE_ERROR;
      }
      value = argv[++i];
    }
    if (seen[which]) {
      *error = name + " given twice";
      return CasegenAction::USAGE_ERROR;
    }
    seen[which] = true;
    std::uint32_t v = 0;
    if (!parse_number(value.c_str(), VALUE_OPTIONS[which].max, &v)) {
      *error = name + " takes a number from 0 to " + std::to_string(VALUE_OPTIONS[which].max) + ", not '" +
               rt::visible(value) + "'";
      return CasegenAction::USAGE_ERROR;
    }
    switch (which) {
      case 0: o->has_seed = true; o->seed = v; break;
      case 1: o->has_count = true; o->count = static_cast<std::int32_t>(v); break;
      case 2: o->lo = static_cast<std::int32_t>(v); min_given = true; break;
      default: o->hi = static_cast<std::int32_t>(v); max_given = true; break;
    }
  }
  if (o->to_stdout && !o->has_count) {
    *error = "--stdout needs --count";
    return CasegenAction::USAGE_ERROR;
  }
  if (o->lo > o->hi) {
    *error = std::string("the smallest count (") + (min_given ? "--min " : "default ") + std::to_string(o->lo) +
             ") is above the largest (" + (max_given ? "--max " : "default ") + std::to_string(o->hi) + ")";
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
    F.flush_each_statement = false;
  } else if (o.has_count) {
    // Written in full before it takes the place of game.inp: a run that
    // fails part-way (a full disk, a file-size limit) leaves no game.inp
    // whose first line promises games that never follow, and the earlier
    // one, if any, untouched. The file is removed at any stop.
    REWRITETEMP(F, std::string(FO) + ".");
    IOCHECK();
  } else {
    ASSIGN(F, FO);
    REWRITE(F);
    IOCHECK();
  }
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
  // The bound is taken once; the count never steps past N, so it cannot overflow.
  for (I = 1; I <= N; I = rt::checked_add(I, 1)) {
    std::int32_t c[4];
    draw_game(o, c);
    for (int k = 0; k < 4; k++) write_count(c[k]);
    ENDLINE(F);
    IOCHECK();
    if (I == N) break;
  }
  CLOSE(F);
  IOCHECK();
  if (o.has_count && !o.to_stdout) {
    RENAME(F, FO);
    IOCHECK();
  }
  HALT(0);
}

void casegen_main() { casegen_run(CasegenOptions()); }

void casegen_program(int argc, const char* const* argv) {
  if (argc <= 1) casegen_main();
  CasegenOptions o;
  std::string error;
  switch (parse_options(argc, argv, &o, &error)) {
    case CasegenAction::RUN:
      casegen_run(o);
    case CasegenAction::HELP:
      write_lines(CASEGEN_USAGE);
      HALT(0);
    case CasegenAction::VERSION:
      write_lines("casegen " KIT_VERSION "\n");
      HALT(0);
    case CasegenAction::USAGE_ERROR:
      break;
  }
  rt::write_error_line("casegen: " + error);
  rt::write_error_line(USAGE_LINE);
  HALT(64);
}
