// The CMS form, through the separate executable `checker`: INPUT
// CORRECT_OUTPUT CONTESTANT_OUTPUT, the score on standard output and the
// message on standard error.
#include "runtime/textwrite.h"
#include "ticketjudge/forms.h"
#include "ticketjudge/verdict.h"

int run_cms(const Args& args, Starter) {
  refuse_options(args, 3);
  if (args.size() != 3) throw UsageError{"expects INPUT CORRECT_OUTPUT CONTESTANT_OUTPUT"};
  const Verdict v = check({&args[0], &args[1], &args[2], nullptr, false});
  if (v.outcome == Outcome::FAIL) return fail_line(v.reason);
  const bool accepted = v.outcome == Outcome::ACCEPTED;
  const bool written = put_line(OUTPUT, accepted ? "1.0" : "0.0");
  rt::write_error_line(accepted ? "translate:success" : "translate:wrong");
  rt::write_error_line(v.reason);
  return written ? outcome_row(v.outcome).cms_status : STATUS_FAIL;
}
