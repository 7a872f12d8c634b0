/*
 * Judges one answer to a LOTTERY case and words the result. check reads the case into the lottery
 * globals, lets SOLVE set PROFIT, M and LUCKYNUMBER, then puts the jury's answer and after it the
 * participant's through the same check_answer. A mismatch is raised, not returned: attempt turns
 * it into a Failure, and check maps a participant's rejection to WRONG and a run-time error to
 * FORMAT, while trouble with the case, the jury's answer or memory is FAIL. Because that state is
 * global, only one check can run at a time.
 */
#include "ticketjudge/verdict.h"

#include <algorithm>

#include "runtime/cli.h"
#include "runtime/textread.h"
#include "runtime/textwrite.h"
#include "ticketjudge/failures.h"
#include "ticketjudge/lottery.h"
#include "ticketjudge/utf8.h"

namespace {

// outcome_row falls back to index 3, so the FAIL row must stay fourth.
const OutcomeRow OUTCOMES[] = {
    {Outcome::ACCEPTED, "ok ", "accepted", 0, 42, 0},
    {Outcome::WRONG, "wrong answer ", "wrong-answer", 1, 43, 0},
    {Outcome::FORMAT, "wrong output format ", "presentation-error", 2, 43, 0},
    {Outcome::FAIL, "FAIL ", "fail", STATUS_FAIL, STATUS_FAIL, STATUS_FAIL},
};

TextFile FJ;  // the jury's answer

std::string pair_line(const char* S, std::int64_t P, std::int32_t Q) {
  return S + std::to_string(P) + " " + std::to_string(Q);
}

// The leading blank belongs to the path, so the message reads "case PATH: ..." with names and
// "case: ..." without.
std::string where(const CheckFiles& s, const std::u16string& path) {
  return s.name_paths ? " " + text_of(path) : std::string();
}

}  // namespace

const OutcomeRow& outcome_row(Outcome outcome) {
  for (const OutcomeRow& row : OUTCOMES)
    if (row.outcome == outcome) return row;
  return OUTCOMES[3];
}

bool put_line(TextFile& f, const std::string& s) {
  WRITESTR(f, s);
  ENDLINE(f);
  return IORESULT() == 0;
}

bool close_file(TextFile& f) {
  CLOSE(f);
  return IORESULT() == 0;
}

std::string io_text(std::uint16_t code) {
  Exception* e = failure_for_code(code);
  // The message is copied before drop_failure gives up the exception that holds it.
  std::string text = e->Message;
  drop_failure(e);
  return text;
}

std::string text_of(const std::u16string& s) { return wide_to_utf8(s); }

void open_case_file(TextFile& f, const std::u16string& path, std::string* why) {
  reset_path(f, path);
  // Must come before IOCHECK, which raises on a pending code: the reason is stored in the caller's
  // string first and so outlives the exception.
  if (rt::pending_code() != 0) *why = cli::file_reason(path, rt::pending_code());
  IOCHECK();
}

// Returns 0 or the code of the failed open; on failure f has not been touched.
std::uint16_t open_result(TextFile& f, const std::u16string& path, bool fresh) {
  plat::Handle h = plat::INVALID_HANDLE;
  const std::uint16_t code = plat::open(path, fresh ? plat::Mode::RESULT_NEW : plat::Mode::RESULT, &h);
  if (code != 0) return code;
  rewrite_handle(f, h);
  rt::use_platform_line_end(f);
  return 0;
}

std::string fail_text(const std::string& reason) { return outcome_row(Outcome::FAIL).prefix + reason; }

int fail_line(const std::string& reason) {
  rt::write_error_line(fail_text(reason));
  return STATUS_FAIL;
}

namespace lottery {

TextFile FO;

void check_answer(TextFile& F, Commentary NOTE) {
  const std::int64_t HSPROFIT = READINT64(F);
  IOCHECK();
  const std::int32_t HSM = READINT(F);
  IOCHECK();
  SKIPLINE(F);
  IOCHECK();

  if (NOTE != nullptr) {
    NOTE("Checking the first line: ");
    NOTE(pair_line("  . Answer: ", PROFIT, M));
    NOTE(pair_line("  . Output: ", HSPROFIT, HSM));
  }
  if (PROFIT != HSPROFIT || M != HSM) GENERR("Sai ket qua");

  if (NOTE != nullptr) NOTE("Checking lucky clients...");
  mark_clients();
  const std::int32_t count = M;
  // The plain client numbers that the buffer holds are read in one go and
  // checked in order before anything else is read; every other number goes
  // through READINT.
  std::int32_t RUN[TEXTFILE_BUFSIZE / 2];
  for (std::int32_t I = 1; I <= count;) {
    std::int32_t K = read_ints(F, RUN, std::min<std::int32_t>(count - I + 1, TEXTFILE_BUFSIZE / 2));
    if (K == 0) {
      RUN[0] = READINT(F);
      IOCHECK();
      READEND(F);
      IOCHECK();
      K = 1;
    }
    for (std::int32_t R = 0; R < K; R++) {
      const std::int32_t J = RUN[R];
      // The range test comes first because client_marked and client_lucky index NAMED and A with
      // J.
      if (J < 1 || J > N) GENERR("Invalid client number :%d", {J});
      // Tested before luck, so a client named twice is reported as a duplicate; the mark is set
      // only once all three tests pass.
      if (client_marked(J)) GENERR("Duplicated client number: %d", {J});
      if (!client_lucky(J)) GENERR("Client %d does not have lucky number", {J});
      mark_client(J);
    }
    I += K;
  }
  if (NOTE != nullptr) NOTE("Correct");
}

}  // namespace lottery

Verdict check(const CheckFiles& s) {
  Failure f;
  std::string why;  // why the case or the jury's answer did not open
  const bool case_read = attempt(
      [&] {
        open_case_file(lottery::FI, *s.input, &why);
        // As in the start without arguments: the case file only.
        skip_bom(lottery::FI);
        IOCHECK();
        lottery::enter_whole();
      },
      &f);
  close_file(lottery::FI);
  if (!case_read) return {Outcome::FAIL, "case" + where(s, *s.input) + ": " + (why.empty() ? f.message : why)};
  lottery::QUICKSORT(1, lottery::N);
  lottery::SOLVE();

  // Each check marks the clients it names afresh (check_answer), so the
  // participant's starts from the case as the jury's did.
  const bool jury_passed = attempt(
      [&] {
        open_case_file(FJ, *s.answer, &why);
        lottery::check_answer(FJ, nullptr);
      },
      &f);
  close_file(FJ);
  if (!jury_passed)
    return {Outcome::FAIL, "jury answer" + where(s, *s.answer) + ": " + (why.empty() ? f.message : why)};

  const bool accepted = attempt(
      [&] {
        if (s.output == nullptr) {
          lottery::check_answer(INPUT, s.note);
          return;
        }
        reset_path_nofollow(lottery::FO, *s.output);
        IOCHECK();
        lottery::check_answer(lottery::FO, s.note);
      },
      &f);
  // Standard input is left open; FO is closed whether the check passed or raised.
  if (s.output != nullptr) close_file(lottery::FO);
  if (accepted) return {Outcome::ACCEPTED, "Correct"};
  // Exhausted memory is the checker's trouble, so it is sorted out before the participant's answer
  // is blamed.
  if (f.out_of_memory) return {Outcome::FAIL, f.message};
  return {f.rejection ? Outcome::WRONG : Outcome::FORMAT, f.message};
}
