// The testlib-style form: INPUT OUTPUT ANSWER [REPORT [-appes]], as
// Polygon, Codeforces, ejudge, DMOJ and Yandex.Contest start a checker.
#include <cstdint>

#include "runtime/textwrite.h"
#include "ticketjudge/forms.h"
#include "ticketjudge/verdict.h"

std::string xml_escape(const std::string& s) {
  std::string out;
  for (char c : s) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default:
        if (static_cast<unsigned char>(c) < 32 && c != '\t' && c != '\n' && c != '\r') c = '?';
        out += c;
    }
  }
  return out;
}

int run_testlib(const Args& args, Starter) {
  // Options may stand only where no file is named; beyond the third
  // argument the form gives them its own meaning.
  refuse_options(args, 3);
  if (args.size() < 3) throw UsageError{"expects at least three arguments"};
  if (args.size() > 5) throw UsageError{"expects at most five arguments"};
  if (args.size() >= 4 && is_option(args[3])) throw UsageError{"unknown option " + text_of(args[3])};
  if (args.size() == 5 && args[4] != u"-appes") throw UsageError{"expects -appes after REPORT, not " + text_of(args[4])};

  const Verdict v = check({&args[0], &args[2], &args[1], nullptr, true});
  const OutcomeRow& row = outcome_row(v.outcome);
  const std::string line = row.prefix + v.reason;
  if (args.size() == 3) {
    rt::write_error_line(line);
    return row.testlib_status;
  }
  const std::string text =
      args.size() == 5 ? std::string("<?xml version=\"1.0\" encoding=\"windows-1251\"?><result outcome = \"") +
                             row.xml + "\">" + xml_escape(v.reason) + "</result>"
                       : line;
  TextFile REPORT;
  REWRITEPATH(REPORT, args[3]);
  std::uint16_t code = IORESULT();
  if (code == 0 && !put_line(REPORT, text)) code = 101;
  CLOSE(REPORT);
  if (code == 0) code = IORESULT();
  IORESULT();
  if (code != 0) return fail_line("report " + text_of(args[3]) + ": " + io_text(code));
  return row.testlib_status;
}
