/*
 * Turns the arguments and the kind of executable into one row of a table, runs that row's function
 * and ends the process with the status it returns. Control goes from ticketjudge_program through
 * run_form to selected_form, and back to the chosen row's function. A form ends a start either by
 * returning a status or by throwing UsageError, which is reported here as a FAIL line. The help
 * text is put together from the same rows, so a new row shows up there by itself.
 */
#include "ticketjudge/forms.h"

#include <cstring>

#include "runtime/cli.h"
#include "runtime/rterror.h"
#include "runtime/textwrite.h"
#include "ticketjudge/failures.h"
#include "ticketjudge/tools.h"
#include "ticketjudge/verdict.h"

namespace {

// Declared ahead because FORMS holds the addresses of both functions, while run_help itself walks
// FORMS.
int run_help(const Args& args, Starter starter);
int run_version(const Args& args, Starter starter);

// Takes whatever ticketjudge arguments the Kattis row leaves, even a wrong number of them: two
// file names land here, and run_testlib then refuses them with its own usage message. Negating
// kattis_selected keeps the two rows disjoint, so their order in the table decides nothing.
bool testlib_selected(const Args& args, Starter starter) {
  return starter == Starter::TICKETJUDGE && !args.empty() && !kattis_selected(args, starter);
}
bool cms_selected(const Args&, Starter starter) { return starter == Starter::CMS; }

// In the order of --help. The rows without an option select disjoint starts.
const Form FORMS[] = {
    {nullptr, written_selected, false,
     "  ticketjudge\n"
     "      Two lines on standard input, the folder of LOTTERY.INP and the folder of LOTTERY.OUT;\n"
     "      commentary and the verdict 1.0 or 0.0 on standard output, exit status 0.\n",
     run_written, true},
    {nullptr, testlib_selected, false,
     "  ticketjudge INPUT OUTPUT ANSWER [REPORT [-appes]]\n"
     "      testlib-style judges (Polygon, Codeforces, ejudge, DMOJ, Yandex.Contest): exit status\n"
     "      0 accepted, 1 wrong answer, 2 wrong output format, 3 checker failure; the result line\n"
     "      on standard error, or the message in REPORT (with -appes as XML); --testset NAME and\n"
     "      --group NAME are taken anywhere and ignored.\n",
     run_testlib},
    {nullptr, kattis_selected, false,
     "  ticketjudge INPUT ANSWER FEEDBACK_DIR [ARGUMENTS...]\n"
     "      Kattis and DOMjudge output validator (FEEDBACK_DIR an existing folder, or one ending in a\n"
     "      separator, or followed by the format's flags), the answer on standard input: exit status\n"
     "      42 accepted, 43 rejected, 3 checker failure; judgemessage.txt and teammessage.txt made\n"
     "      new in FEEDBACK_DIR. Further arguments are ignored.\n",
     run_kattis},
    {nullptr, cms_selected, true,
     "  checker INPUT CORRECT_OUTPUT CONTESTANT_OUTPUT\n"
     "      CMS, through the separate executable checker: the score 1.0 or 0.0 on standard\n"
     "      output, the message and ADMIN_MESSAGE: with the reason on standard error; exit status\n"
     "      3 on a checker failure.\n",
     run_cms},
    {"--answer", nullptr, false,
     "  --answer INPUT [ANSWER]\n"
     "      the jury's answer of the case INPUT (- for standard input) into ANSWER, or standard\n"
     "      output: PROFIT M, then the M winners in ascending order; LF line ends. A broken case:\n"
     "      one FAIL line on standard error, exit status 3, nothing written.\n",
     run_answer},
    {"--validate", nullptr, false,
     "  --validate [--lf-only] [INPUT]\n"
     "  --validate [--lf-only] [INPUT] --kattis [FLAGS...]\n"
     "      the input validator of LOTTERY (INPUT, or standard input for - or none): exit status 0\n"
     "      for a valid case, 1 for an invalid one, with one line naming its line and column on\n"
     "      standard error; --lf-only takes LF line ends only and refuses any CR. With --kattis\n"
     "      the statuses are 42 and 43, and the flags after it are ignored (--lf-only counts\n"
     "      there too).\n",
     run_validate},
    {"--help", nullptr, true, "  --help     this text\n", run_help},
    {"--version", nullptr, true, "  --version  the version\n", run_version},
};

const char HELP_HEAD[] =
    "ticketjudge: the checker of the task LOTTERY. Started as the grading system starts it:\n"
    "\n";
const char HELP_OPTIONS[] = "\nThe jury's answer must pass the check itself, or the run is a checker failure.\n";

// The start without arguments, the forms that name files, then the options.
// A failed write changes no status.
int run_help(const Args&, Starter) {
  cli::put_lines(HELP_HEAD);
  for (const Form& form : FORMS)
    if (form.option == nullptr) cli::put_lines(form.usage);
  cli::put_lines(HELP_OPTIONS);
  for (const Form& form : FORMS)
    if (form.option != nullptr) cli::put_lines(form.usage);
  // Reading the result clears a code that a failed write may have left pending; the value is
  // dropped on purpose.
  IORESULT();
  return 0;
}

int run_version(const Args&, Starter starter) {
  cli::put_version(program_name(starter));
  IORESULT();
  return 0;
}

// The match is exact, so "--helpx" is no option here; it falls through to a form, whose
// refuse_options names it as unknown.
bool names_option(const std::u16string& arg, const char* option) {
  return arg == std::u16string(option, option + std::strlen(option));
}

// The row that the arguments select, or nullptr.
const Form* selected_form(const Args& args, Starter starter) {
  for (const Form& form : FORMS) {
    // For the CMS checker "--answer" is skipped here, goes on to the CMS row and is refused there
    // as an unknown option.
    if (form.option == nullptr || (starter == Starter::CMS && !form.cms)) continue;
    if (!args.empty() && names_option(args[0], form.option)) return &form;
  }
  // Must follow the option loop: testlib_selected says yes to a lone "--help" too, and its row
  // stands earlier in the table.
  for (const Form& form : FORMS)
    if (form.option == nullptr && form.selects(args, starter)) return &form;
  return nullptr;
}

// The line end of OUTPUT is set before the form runs, since the form may write at once. The option
// rows leave written_rules false, so they get the host's line end as well.
int run_form(const Args& args, Starter starter) {
  const Form* form = selected_form(args, starter);
  if (form == nullptr) return STATUS_FAIL;
  // No written rule fixes what the other forms write: the host's line end.
  if (!form->written_rules) rt::use_platform_line_end(OUTPUT);
  return form->run(args, starter);
}

}  // namespace

const char* program_name(Starter starter) { return starter == Starter::CMS ? "checker" : "ticketjudge"; }

// A lone "-" is not an option, because --answer and --validate take it for standard input.
bool is_option(const std::u16string& a) { return a.size() > 1 && a[0] == u'-'; }

// A count beyond the number of arguments is fine; the loop stops at whichever ends first.
void refuse_options(const Args& args, std::size_t count) {
  for (std::size_t k = 0; k < args.size() && k < count; k++)
    if (is_option(args[k])) throw UsageError{"unknown option " + rt::visible(text_of(args[k]))};
}

void ticketjudge_program(const Args& args, Starter starter) {
  // Comes before any form, since out_of_memory_failure() is valid only after it.
  install_failure_layer();
  // The UsageError handler assigns nothing to status, so this start value is what HALT gets after
  // it.
  int status = STATUS_FAIL;
  try {
    // The inner try is needed because building the usage message allocates: an exception thrown
    // inside its handler reaches the outer catch, which a second catch on the same try would not
    // see.
    try {
      status = run_form(args, starter);
    } catch (const UsageError& e) {
      // A usage error is a checker failure: its "FAIL" line and status.
      cli::usage_error(fail_text(e.problem + " (" + program_name(starter) + " --help shows the forms)"), nullptr,
                       STATUS_FAIL);
    }
  } catch (...) {
    // Nothing that a form raises is left unhandled but an exhausted memory
    // while the messages are built: a checker failure all the same.
    status = fail_line("Out of memory");
  }
  HALT(status);
}
