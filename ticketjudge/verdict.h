// The checker's judgement: the check of one answer against the case
// (check_answer, which every form runs), the start with files named, which
// reads the case, the jury's answer and the participant's answer in that
// order, and the outcome that every form reports in its own way.
#pragma once

#include <cstdint>
#include <new>
#include <string>

#include "runtime/textfile.h"
#include "ticketjudge/failures.h"
#include "ticketjudge/lottery.h"

// Takes one line of commentary.
typedef void (*Commentary)(const std::string& line);

namespace lottery {

// The participant's answer, bound to "LOTTERY.OUT" in the start without
// arguments. FO is a name of the written rules, which give it two meanings:
// a text file here, a file name in game and casegen.
extern TextFile FO;

// The judgement of one answer read from F against the reference answer (N,
// A, M, PROFIT, LUCKYNUMBER): the first line, then every named client, each
// marked in A as it passes. The commentary lines, up to "Correct" on
// acceptance, go to NOTE when it is given. A rejection raises its failure.
void check_answer(TextFile& F, Commentary NOTE);

}  // namespace lottery

enum class Outcome { ACCEPTED, WRONG, FORMAT, FAIL };

// How each form reports an outcome: the testlib result line's prefix, the
// outcome attribute of its XML report, and the exit status of every form.
struct OutcomeRow {
  Outcome outcome;
  const char* prefix;
  const char* xml;
  int testlib_status;
  int kattis_status;
  int cms_status;
};
const OutcomeRow& outcome_row(Outcome outcome);

// Exit status of a checker failure and of every usage error, in every form.
enum : int { STATUS_FAIL = 3 };

struct Verdict {
  Outcome outcome;
  std::string reason;
};

// The files of one start, by role. `output` null: the participant's answer
// is standard input. `note` takes the commentary. `name_paths`: messages name
// the files by their paths (not in the CMS form, whose standard error a
// participant may see).
struct CheckFiles {
  const std::u16string* input;
  const std::u16string* answer;
  const std::u16string* output;
  Commentary note;
  bool name_paths;
};

// The case, then the jury's answer (which must pass the full check, so that
// files given in the wrong order fail loudly), then the participant's.
Verdict check(const CheckFiles& files);

// What a failed step raised: its message, and whether it was a rejection
// (GENERR) rather than a run-time error.
struct Failure {
  std::string message;
  bool rejection = false;
  bool out_of_memory = false;
};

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

// One line, checked without raising: false when it could not be written.
bool put_line(TextFile& f, const std::string& s);
// Closes f if it is open; false when that fails. Leaves no code behind.
bool close_file(TextFile& f);
// The text of an I/O code, as the checker's failures word it.
std::string io_text(std::uint16_t code);
// Opens the file at `path` for reading (reset_path), checked: when it does
// not open, *why is the reason in the wording of every program's "cannot
// open" (cli::file_reason), and the failure is raised.
void open_case_file(TextFile& f, const std::u16string& path, std::string* why);
// The UTF-8 text of a path argument, for messages.
std::string text_of(const std::u16string& s);
// Opens f for writing a result at path, with the platform's line end: a new
// file that may not exist in any form yet (`fresh`), or one created or
// truncated (platform.h, Mode::RESULT_NEW and Mode::RESULT). The I/O code.
std::uint16_t open_result(TextFile& f, const std::u16string& path, bool fresh);
// The line of a checker failure: the FAIL outcome's prefix, "FAIL ", and
// the reason. Every form writes a checker failure through it.
std::string fail_text(const std::string& reason);
// fail_text(reason) as one line on standard error; returns STATUS_FAIL.
int fail_line(const std::string& reason);
