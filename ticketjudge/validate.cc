// ticketjudge --validate: the input validator of LOTTERY. A case passes only
// in its one canonical form: "N ALPHA BETA" on the first line (N 1..100000,
// ALPHA and BETA 32-bit), then exactly N tickets 0..2147483647, one per line
// or separated by single blanks, plain decimal, one line-end style, a last
// line end and nothing after it; with --lf-only LF line ends only.
#include <cstdint>

#include "runtime/casescan.h"
#include "runtime/cli.h"
#include "runtime/rterror.h"
#include "runtime/textfile.h"
#include "runtime/textwrite.h"
#include "ticketjudge/lottery.h"
#include "ticketjudge/tools.h"
#include "ticketjudge/verdict.h"

namespace {

enum : int { VALID = 0, INVALID = 1, KATTIS_VALID = 42, KATTIS_INVALID = 43 };

void check_lottery(CaseScanner& s) {
  std::int64_t n = 0, v = 0;
  s.number(1, lottery::MAX, "the number of clients N", &n);
  s.blank("N");
  s.number(INT32_MIN, INT32_MAX, "ALPHA", &v);
  s.blank("ALPHA");
  s.number(INT32_MIN, INT32_MAX, "BETA", &v);
  s.line_end("BETA");
  for (std::int64_t i = 1; i <= n && !s.failed(); i++) {
    const auto ticket = [i, n] { return "ticket " + std::to_string(i) + " of " + std::to_string(n); };
    s.number(0, INT32_MAX, ticket, &v);
    if (i < n) s.separator(ticket);
  }
  s.line_end("the last ticket");
  s.end("the last line end");
}

// --validate's options: --lf-only counts anywhere, and what follows
// --kattis is the package's and the judge's flags, passed over but for it.
enum ValidateOption { LF_ONLY_ROW, KATTIS_ROW, VALIDATE_OPTIONS };
const cli::Option CHECKER_VALIDATE_TABLE[VALIDATE_OPTIONS] = {
    cli::after_rest(cli::repeatable(cli::flag("--lf-only", nullptr, nullptr))),
    cli::rest("--kattis"),
};

}  // namespace

int run_validate(const Args& args, Starter) {
  // --validate [--lf-only] [INPUT] [--kattis [FLAGS...]]: INPUT, when named,
  // comes before --kattis.
  cli::Parsed p;
  const std::string problem =
      cli::parse(Args(args.begin() + 1, args.end()), CHECKER_VALIDATE_TABLE, VALIDATE_OPTIONS, 1, &p);
  if (p.unknown) {
    throw UsageError{"--validate expects [--lf-only] [INPUT] [--kattis [FLAGS...]], not " +
                     rt::visible(text_of(*p.unknown))};
  }
  if (!problem.empty()) throw UsageError{"--validate: " + problem};
  const bool kattis = p.values[KATTIS_ROW].given;
  const bool lf_only = p.values[LF_ONLY_ROW].any();
  const std::u16string* input = p.operands.empty() ? nullptr : &p.operands[0];
  const bool from_stdin = input == nullptr || *input == u"-";
  const std::string name = from_stdin ? "standard input" : text_of(*input);
  const CaseScan scan = scan_case(input, lf_only, check_lottery);
  if (scan.io_code != 0) {
    return fail_line("case " + name + ": " + (from_stdin ? io_text(scan.io_code) : cli::file_reason(*input, scan.io_code)));
  }
  if (!scan.message.empty()) {
    rt::write_error_line(name + ": " + scan.message);
    return kattis ? KATTIS_INVALID : INVALID;
  }
  return kattis ? KATTIS_VALID : VALID;
}
