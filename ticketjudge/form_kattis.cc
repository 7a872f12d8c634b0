// The Kattis / DOMjudge output-validator form: INPUT ANSWER FEEDBACK_DIR
// [ARGUMENTS...], the participant's answer on standard input, the result in
// the exit status and the feedback files.
#include <cstdint>

#include "runtime/platform.h"
#include "runtime/textwrite.h"
#include "ticketjudge/checker.h"
#include "ticketjudge/forms.h"
#include "ticketjudge/verdict.h"

namespace {

TextFile FEEDBACK;  // judgemessage.txt
bool g_feedback_failed = false;

void feedback_line(const std::string& line) {
  if (!put_line(FEEDBACK, line)) g_feedback_failed = true;
}

// A file of the feedback folder, written whole; false when it fails.
bool write_feedback(const std::u16string& path, const std::string& line) {
  TextFile F;
  REWRITEPATH(F, path);
  bool ok = IORESULT() == 0 && put_line(F, line);
  return close_file(F) && ok;
}

}  // namespace

bool kattis_selected(const Args& args, Starter starter) {
  return starter == Starter::TICKETJUDGE && args.size() >= 3 && plat::is_folder(args[2]);
}

int run_kattis(const Args& args, Starter) {
  refuse_options(args, 3);
  set_diagnostic_sink(feedback_line);
  const std::u16string judge_file = args[2] + u"/judgemessage.txt";
  REWRITEPATH(FEEDBACK, judge_file);
  if (std::uint16_t code = IORESULT()) return fail_line("feedback " + text_of(judge_file) + ": " + io_text(code));
  const Verdict v = check({&args[0], &args[1], nullptr, feedback_line, true});
  // On acceptance the commentary already ends in "Correct".
  if (v.outcome != Outcome::ACCEPTED) feedback_line(v.reason);
  if (!close_file(FEEDBACK)) g_feedback_failed = true;
  // The team hears nothing of a failure of the judge's own files.
  if (v.outcome != Outcome::FAIL && !write_feedback(args[2] + u"/teammessage.txt", v.reason))
    g_feedback_failed = true;
  if (g_feedback_failed) return fail_line("feedback folder " + text_of(args[2]) + ": cannot be written");
  if (v.outcome == Outcome::FAIL) return fail_line(v.reason);
  return outcome_row(v.outcome).kattis_status;
}
