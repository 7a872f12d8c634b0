// The Kattis / DOMjudge output-validator form: INPUT ANSWER FEEDBACK_DIR
// [ARGUMENTS...], the participant's answer on standard input, the result in
// the exit status and the feedback files.
#include <cstdint>

#include "runtime/cli.h"
#include "runtime/platform.h"
#include "ticketjudge/forms.h"
#include "ticketjudge/verdict.h"

namespace {

// The output-validator flags of the Kattis problem format; the tolerance
// flags take a value, which follows them.
const char16_t* const FLAGS[] = {u"case_sensitive", u"space_change_sensitive", u"float_tolerance",
                                 u"float_relative_tolerance", u"float_absolute_tolerance"};

bool is_flag(const std::u16string& a) {
  for (const char16_t* flag : FLAGS)
    if (a == flag) return true;
  return false;
}

TextFile FEEDBACK;  // judgemessage.txt
bool g_feedback_failed = false;

void feedback_line(const std::string& line) {
  if (!put_line(FEEDBACK, line)) g_feedback_failed = true;
}

// teammessage.txt, written whole; false when it fails.
bool write_team_message(const std::u16string& path, const std::string& line) {
  TextFile F;
  if (open_result(F, path, true) != 0) return false;
  const bool ok = put_line(F, line);
  return close_file(F) && ok;
}

}  // namespace

// A feedback folder that exists, or one that a Kattis judge evidently meant
// (a trailing separator, or the format's flags after it) even when it is
// missing: that start must fail, not write a testlib report somewhere.
bool kattis_selected(const Args& args, Starter starter) {
  if (starter != Starter::TICKETJUDGE || args.size() < 3 || names_testlib_option(args)) return false;
  if (plat::ends_in_separator(args[2]) || plat::is_folder(args[2])) return true;
  for (std::size_t k = 3; k < args.size(); k++)
    if (is_flag(args[k])) return true;
  return false;
}

int run_kattis(const Args& args, Starter) {
  refuse_options(args, 3);
  const std::u16string& folder = args[2];
  const std::string folder_text = "feedback folder " + text_of(folder) + ": ";
  if (!plat::is_folder(folder)) return fail_line(folder_text + "not an existing folder");
  const std::u16string judge_file = plat::join_path(folder, u"judgemessage.txt");
  const std::u16string team_file = plat::join_path(folder, u"teammessage.txt");
  // Files of an earlier run go first, so that none is read as this run's
  // result; a link among them is removed, its target left alone. Both are
  // then made new, never through a link.
  for (const std::u16string* file : {&judge_file, &team_file})
    if (std::uint16_t code = plat::remove_path(*file))
      return fail_line(folder_text + "cannot remove " + text_of(*file) + ": " + cli::file_reason(*file, code));
  if (std::uint16_t code = open_result(FEEDBACK, judge_file, true))
    return fail_line(folder_text + "cannot create " + text_of(judge_file) + ": " + cli::file_reason(judge_file, code));

  const Verdict v = check({&args[0], &args[1], nullptr, feedback_line, true});
  // On acceptance the commentary already ends in "Correct". A checker
  // failure is the jury's to see, and the team hears nothing of it.
  if (v.outcome == Outcome::FAIL) {
    feedback_line(fail_text(v.reason));
  } else if (v.outcome != Outcome::ACCEPTED) {
    feedback_line(v.reason);
  }
  if (!close_file(FEEDBACK)) g_feedback_failed = true;
  if (v.outcome != Outcome::FAIL && !g_feedback_failed && !write_team_message(team_file, v.reason))
    g_feedback_failed = true;
  if (g_feedback_failed) {
    // Nothing half-written may stand as the result; standard error then
    // carries what judgemessage.txt could not.
    plat::remove_path(team_file);
    fail_line(folder_text + "cannot be written");
    if (v.outcome == Outcome::FAIL) fail_line(v.reason);
    return STATUS_FAIL;
  }
  return outcome_row(v.outcome).kattis_status;
}
