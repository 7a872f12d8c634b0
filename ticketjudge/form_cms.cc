// The CMS form, through the separate executable `checker`: INPUT
// CORRECT_OUTPUT CONTESTANT_OUTPUT, the score on standard output, the
// participant's message and the reason for the admins on standard error.
#include "runtime/textwrite.h"
#include "ticketjudge/forms.h"
#include "ticketjudge/verdict.h"

int run_cms(const Args& args, Starter) {
  refuse_options(args, 3);
  if (args.size() != 3) throw UsageError{"expects INPUT CORRECT_OUTPUT CONTESTANT_OUTPUT"};
  const Verdict v = check({&args[0], &args[1], &args[2], nullptr, false});
  // CMS reports a non-zero exit itself.
  if (v.outcome == Outcome::FAIL) return fail_line(v.reason);
  const bool accepted = v.outcome == Outcome::ACCEPTED;
  const bool written = put_line(OUTPUT, accepted ? "1.0" : "0.0");
  // The first line is the participant's message; CMS takes every later line
  // as a command, and shows this one to the admins.
  rt::write_error_line(accepted ? "translate:success" : "translate:wrong");
  rt::write_error_line("ADMIN_MESSAGE: " + v.reason);
  return written ? outcome_row(v.outcome).cms_status : STATUS_FAIL;
}
