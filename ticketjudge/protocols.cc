#include "ticketjudge/protocols.h"

#include <cstdint>
#include <new>

#include "runtime/rterror.h"
#include "runtime/textfile.h"
#include "ticketjudge/checker.h"
#include "ticketjudge/failures.h"
#include "ticketjudge/lottery.h"
#include "ticketjudge/utf8.h"
#include "runtime/textread.h"
#include "runtime/textwrite.h"

namespace {

enum class Outcome { ACCEPTED, WRONG, FORMAT, FAIL };

struct Verdict {
  Outcome outcome;
  std::string reason;
};

// What a failed step raised: its message, and whether it was a rejection
// (GENERR) rather than a run-time error.
struct Failure {
  std::string message;
  bool rejection = false;
  bool out_of_memory = false;
};

TextFile FJ;        // the jury's answer
TextFile FEEDBACK;  // judgemessage.txt of the Kattis form
bool g_feedback_failed = false;

// One line, checked without raising: false when it could not be written.
bool put_line(TextFile& f, const std::string& s) {
  WRITESTR(f, s);
  ENDLINE(f);
  return IORESULT() == 0;
}

// Closes f if it is open; a file that is not open leaves no code behind.
bool close_file(TextFile& f) {
  CLOSE(f);
  return IORESULT() == 0;
}

// The text of an I/O code, as the checker's failures word it.
std::string io_text(std::uint16_t code) {
  Exception* e = failure_for_code(code);
  std::string text = e->Message;
  drop_failure(e);
  return text;
}

std::string text_of(const std::u16string& s) { return wide_to_utf8(s); }

// Runs one step; a failure that it raises is caught, described in *failure
// and destroyed, and the result is false.
template <typename F>
bool attempt(F step, Failure* failure) {
  try {
    try {
      step();
    } catch (const std::bad_alloc&) {
      raise_out_of_memory();
    }
  } catch (Exception* e) {
    failure->message = e->Message;
    failure->rejection = !e->run_time_error;
    failure->out_of_memory = e == out_of_memory_failure();
    drop_failure(e);
    IORESULT();
    return false;
  }
  return true;
}

// The files of one start, by role. `output` null: the participant's answer
// is standard input. `name_paths`: messages name the files by their paths
// (not in the CMS form, whose standard error a participant may see).
struct Start {
  const std::u16string* input;
  const std::u16string* answer;
  const std::u16string* output;
  Commentary note;
  bool name_paths;
};

std::string where(const Start& s, const std::u16string& path) {
  return s.name_paths ? " " + text_of(path) : std::string();
}

// The case, then the jury's answer (which must pass the full check, so that
// files given in the wrong order fail loudly), then the participant's.
Verdict check(const Start& s) {
  Failure f;
  const bool case_read = attempt(
      [&] {
        RESETPATH(FI, *s.input);
        IOCHECK();
        // As in the protocol without arguments: the case file only.
        SKIPBOM(FI);
        IOCHECK();
        ENTERWHOLE();
      },
      &f);
  close_file(FI);
  if (!case_read) return {Outcome::FAIL, "case" + where(s, *s.input) + ": " + f.message};
  QUICKSORT(1, N);
  SOLVE();

  // Each check marks the clients it names afresh (CHECKANSWER), so the
  // participant's starts from the case as the jury's did.
  const bool jury_passed = attempt(
      [&] {
        RESETPATH(FJ, *s.answer);
        IOCHECK();
        CHECKANSWER(FJ, nullptr);
      },
      &f);
  close_file(FJ);
  if (!jury_passed) return {Outcome::FAIL, "jury answer" + where(s, *s.answer) + ": " + f.message};

  const bool accepted = attempt(
      [&] {
        if (s.output == nullptr) {
          CHECKANSWER(INPUT, s.note);
          return;
        }
        RESETPATHNOFOLLOW(FO, *s.output);
        IOCHECK();
        CHECKANSWER(FO, s.note);
      },
      &f);
  if (s.output != nullptr) close_file(FO);
  if (accepted) return {Outcome::ACCEPTED, "Correct"};
  if (f.out_of_memory) return {Outcome::FAIL, f.message};
  return {f.rejection ? Outcome::WRONG : Outcome::FORMAT, f.message};
}

void drop_diagnostic(const std::string&) {}

// ---- testlib-style judges ---------------------------------------------------

[[noreturn]] void run_testlib(const std::vector<std::u16string>& args) {
  static const char* const PREFIX[] = {"ok ", "wrong answer ", "wrong output format ", "FAIL "};
  static const char* const OUTCOME[] = {"accepted", "wrong-answer", "presentation-error", "fail"};
  static const int STATUS[] = {TESTLIB_OK, TESTLIB_WA, TESTLIB_PE, TESTLIB_FAIL};
  const Verdict v = check({&args[0], &args[2], &args[1], nullptr, true});
  const int k = static_cast<int>(v.outcome);
  const std::string line = PREFIX[k] + v.reason;
  if (args.size() == 3) {
    rt::write_error_line(line);
    HALT(STATUS[k]);
  }
  const std::string text =
      args.size() == 5 ? std::string("<?xml version=\"1.0\" encoding=\"windows-1251\"?><result outcome = \"") +
                             OUTCOME[k] + "\">" + xml_escape(v.reason) + "</result>"
                       : line;
  TextFile REPORT;
  REWRITEPATH(REPORT, args[3]);
  std::uint16_t code = IORESULT();
  if (code == 0 && !put_line(REPORT, text)) code = 101;
  CLOSE(REPORT);
  if (code == 0) code = IORESULT();
  IORESULT();
  if (code != 0) {
    rt::write_error_line("FAIL report " + text_of(args[3]) + ": " + io_text(code));
    HALT(TESTLIB_FAIL);
  }
  HALT(STATUS[k]);
}

// ---- Kattis and DOMjudge output validators ----------------------------------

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

[[noreturn]] void run_kattis(const std::vector<std::u16string>& args) {
  set_diagnostic_sink(feedback_line);
  const std::u16string judge_file = args[2] + u"/judgemessage.txt";
  REWRITEPATH(FEEDBACK, judge_file);
  if (std::uint16_t code = IORESULT()) {
    rt::write_error_line("FAIL feedback " + text_of(judge_file) + ": " + io_text(code));
    HALT(TESTLIB_FAIL);
  }
  const Verdict v = check({&args[0], &args[1], nullptr, feedback_line, true});
  // On acceptance the commentary already ends in "Correct".
  if (v.outcome != Outcome::ACCEPTED) feedback_line(v.reason);
  if (!close_file(FEEDBACK)) g_feedback_failed = true;
  // The team hears nothing of a failure of the judge's own files.
  if (v.outcome != Outcome::FAIL && !write_feedback(args[2] + u"/teammessage.txt", v.reason))
    g_feedback_failed = true;
  if (g_feedback_failed) {
    rt::write_error_line("FAIL feedback folder " + text_of(args[2]) + ": cannot be written");
    HALT(TESTLIB_FAIL);
  }
  if (v.outcome == Outcome::FAIL) {
    rt::write_error_line("FAIL " + v.reason);
    HALT(TESTLIB_FAIL);
  }
  HALT(v.outcome == Outcome::ACCEPTED ? KATTIS_ACCEPTED : KATTIS_REJECTED);
}

// ---- CMS ----------------------------------------------------------------------

[[noreturn]] void run_cms(const std::vector<std::u16string>& args) {
  const Verdict v = check({&args[0], &args[1], &args[2], nullptr, false});
  if (v.outcome == Outcome::FAIL) {
    rt::write_error_line("FAIL " + v.reason);
    HALT(TESTLIB_FAIL);
  }
  const bool accepted = v.outcome == Outcome::ACCEPTED;
  const bool written = put_line(OUTPUT, accepted ? "1.0" : "0.0");
  rt::write_error_line(accepted ? "translate:success" : "translate:wrong");
  rt::write_error_line(v.reason);
  HALT(written ? 0 : TESTLIB_FAIL);
}

// ---- options -------------------------------------------------------------------

const char* const HELP[] = {
    "ticketjudge: the checker of the task LOTTERY. Started as the grading system starts it:",
    "",
    "  ticketjudge",
    "      Two lines on standard input, the folder of LOTTERY.INP and the folder of LOTTERY.OUT;",
    "      commentary and the verdict 1.0 or 0.0 on standard output, exit status 0.",
    "  ticketjudge INPUT OUTPUT ANSWER [REPORT [-appes]]",
    "      testlib-style judges (Polygon, Codeforces, ejudge, DMOJ, Yandex.Contest): exit status",
    "      0 accepted, 1 wrong answer, 2 wrong output format, 3 checker failure; the result line",
    "      on standard error, or in REPORT (with -appes as XML).",
    "  ticketjudge INPUT ANSWER FEEDBACK_DIR [ARGUMENTS...]",
    "      Kattis and DOMjudge output validator (FEEDBACK_DIR an existing folder), the answer",
    "      on standard input: exit status 42 accepted, 43 rejected, 3 checker failure;",
    "      judgemessage.txt and teammessage.txt in FEEDBACK_DIR. Further arguments are ignored.",
    "  checker INPUT CORRECT_OUTPUT CONTESTANT_OUTPUT",
    "      CMS, through the separate executable checker: the score 1.0 or 0.0 on standard",
    "      output, the message on standard error; exit status 3 on a checker failure.",
    "",
    "The jury's answer must pass the check itself, or the run is a checker failure.",
    "  --help     this text",
    "  --version  the version",
};

const char* program_name(Starter starter) { return starter == Starter::CMS ? "checker" : "ticketjudge"; }

bool is_option(const std::u16string& a) { return a.size() > 1 && a[0] == u'-'; }

[[noreturn]] void usage_error(const std::string& problem, Starter starter) {
  rt::write_error_line(std::string("FAIL ") + problem + " (" + program_name(starter) + " --help shows the forms)");
  HALT(TESTLIB_FAIL);
}

}  // namespace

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

void ticketjudge_with_arguments(const std::vector<std::u16string>& args, Starter starter) {
  install_failure_layer();
  // The organiser's diagnostics of the protocol without arguments have no
  // place on these forms' standard error, which holds the result line (and,
  // for CMS, a message the participant may see); the Kattis form gives them
  // to judgemessage.txt. (These forms name the failing file in their reason.)
  set_diagnostic_sink(drop_diagnostic);
  try {
    if (args.empty()) usage_error("expects INPUT CORRECT_OUTPUT CONTESTANT_OUTPUT", starter);
    if (args[0] == u"--help") {
      for (const char* line : HELP) put_line(OUTPUT, line);
      HALT(0);
    }
    if (args[0] == u"--version") {
      put_line(OUTPUT, std::string(program_name(starter)) + " " + KIT_VERSION);
      HALT(0);
    }
    // Options may stand only where no file is named; beyond the third
    // argument the forms give them their own meaning.
    for (std::size_t k = 0; k < args.size() && k < 3; k++)
      if (is_option(args[k])) usage_error("unknown option " + text_of(args[k]), starter);
    if (starter == Starter::CMS) {
      if (args.size() != 3) usage_error("expects INPUT CORRECT_OUTPUT CONTESTANT_OUTPUT", starter);
      run_cms(args);
    }
    if (args.size() < 3) usage_error("expects at least three arguments", starter);
    if (plat::is_folder(args[2])) run_kattis(args);
    if (args.size() > 5) usage_error("expects at most five arguments", starter);
    if (args.size() >= 4 && is_option(args[3])) usage_error("unknown option " + text_of(args[3]), starter);
    if (args.size() == 5 && args[4] != u"-appes")
      usage_error("expects -appes after REPORT, not " + text_of(args[4]), starter);
    run_testlib(args);
  } catch (...) {
    // Nothing that a form raises is left unhandled but an exhausted memory
    // while the messages are built: a checker failure all the same.
    rt::write_error_line("FAIL Out of memory");
    HALT(TESTLIB_FAIL);
  }
}
