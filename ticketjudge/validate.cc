// ticketjudge --validate: the input validator of LOTTERY. A case passes only
// in its one canonical form: "N ALPHA BETA" on the first line (N 1..100000,
// ALPHA and BETA 32-bit), then exactly N tickets 0..2147483647, one per line
// or separated by single blanks, plain decimal, one line-end style, a last
// line end and nothing after it; with --lf-only LF line ends only.
#include <cstdint>

#include "runtime/casescan.h"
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

}  // namespace

int run_validate(const Args& args, Starter) {
  // --validate [--lf-only] [INPUT] [--kattis [FLAGS...]]: INPUT, when named,
  // comes before --kattis; what follows --kattis is the package's and the
  // judge's flags, ignored but for --lf-only, which counts anywhere.
  bool kattis = false, lf_only = false;
  const std::u16string* input = nullptr;
  for (std::size_t k = 1; k < args.size(); k++) {
    const std::u16string& a = args[k];
    if (a == u"--lf-only") {
      lf_only = true;
    } else if (kattis) {
      continue;
    } else if (a == u"--kattis") {
      kattis = true;
    } else if (input != nullptr || is_option(a)) {
      throw UsageError{"--validate expects [--lf-only] [INPUT] [--kattis [FLAGS...]], not " +
                       rt::visible(text_of(a))};
    } else {
      input = &a;
    }
  }
  const bool from_stdin = input == nullptr || *input == u"-";
  const std::string name = from_stdin ? "standard input" : text_of(*input);
  const CaseScan scan = scan_case(input, lf_only, check_lottery);
  if (scan.io_code != 0) {
    return fail_line("case " + name + ": " + io_text(scan.io_code));
  }
  if (!scan.message.empty()) {
    rt::write_error_line(name + ": " + scan.message);
    return kattis ? KATTIS_INVALID : INVALID;
  }
  return kattis ? KATTIS_VALID : VALID;
}
