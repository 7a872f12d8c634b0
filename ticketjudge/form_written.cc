// The start without arguments, the written rules' own: two folder lines on
// standard input, the case and the participant's answer found in them, the
// commentary and the verdict 1.0 or 0.0 on standard output with CR LF line
// ends, and exit status 0 whatever the verdict. One row of the table of forms
// (forms.cc).
#include <cstring>
#include <new>

#include "runtime/platform.h"
#include "runtime/rterror.h"
#include "runtime/textread.h"
#include "runtime/textwrite.h"
#include "ticketjudge/failures.h"
#include "ticketjudge/forms.h"
#include "ticketjudge/lottery.h"
#include "ticketjudge/utf8.h"
#include "ticketjudge/verdict.h"

namespace lottery {

// The routines of the start without arguments, its folders and its
// diagnostics are the checker's own: file-local.
namespace {

const char* const OUTPUTFILE = "LOTTERY.OUT";

std::u16string DIRT;  // the case folder
std::u16string DIRC;  // the participant's folder

void READDIRS() {
  std::string S = READSTR(INPUT);
  IOCHECK();
  SKIPLINE(INPUT);
  IOCHECK();
  DIRT = utf8_to_wide(S);
  S = READSTR(INPUT);
  IOCHECK();
  SKIPLINE(INPUT);
  IOCHECK();
  DIRC = utf8_to_wide(S);
}

// A line for the organiser on standard error, prefixed with the program's
// name. It never changes the checker's output or verdict.
void diagnose(const std::string& text) { rt::write_error_line("ticketjudge: " + text); }

std::u16string ascii(const char* s) { return std::u16string(s, s + std::strlen(s)); }

// Enters a folder line; false for an empty one, which leaves the working
// folder where it was. A non-empty one that cannot be entered is told to the
// organiser and fails the check: the file that belongs in it is not looked
// for anywhere else (the starting folder could hold a stray LOTTERY.OUT that
// a missing participant would be judged by).
bool ENTERDIR(const std::u16string& DIR) {
  if (DIR.empty()) return false;
  if (plat::set_cwd(DIR)) return true;
  diagnose("cannot enter " + plat::full_path(DIR) + ": " + plat::last_error_text());
  GENERR("File not open");
}

// Opens F for reading; a failure is told to the organiser before IOCHECK
// turns it into the failure. The participant's answer must be a file of the
// folder's own (NOFOLLOW): a link to another participant's answer, to the
// case, or into /proc is refused.
void open_named(TextFile& F, const char* NAME, bool NOFOLLOW = false) {
  ASSIGN(F, NAME);
  if (NOFOLLOW)
    reset_nofollow(F);
  else
    RESET(F);
  if (rt::pending_code() != 0) diagnose("cannot open " + plat::full_path(ascii(NAME)) + ": " + plat::last_error_text());
  IOCHECK();
}

// An empty folder line leaves the working folder as it was; a non-empty one
// that cannot be entered fails the check (ENTERDIR). The starting folder is held, not named, so that
// it is returned to exactly whatever its length and even when it has been
// removed; when it cannot be returned to, a participant's folder that would
// be resolved against it fails the check instead of being looked up in the
// case folder.
void OPENFILES() {
  struct Held {
    plat::HeldFolder folder;
    ~Held() { plat::release(&folder); }
  } CURRENTDIR;
  std::string LOST;  // why the starting folder cannot be returned to
  if (!plat::hold_cwd(&CURRENTDIR.folder)) LOST = plat::last_error_text();
  const bool MOVED = ENTERDIR(DIRT);
  open_named(FI, INPUTFILE);
  if (MOVED && LOST.empty() && !plat::return_to(CURRENTDIR.folder)) LOST = plat::last_error_text();
  const bool BACK = !MOVED || LOST.empty();
  if (!BACK) diagnose("cannot return to the starting folder: " + LOST);
  ENTERDIR(DIRC);
  if (!BACK && !plat::is_absolute(DIRC)) GENERR("File not open");
  open_named(FO, OUTPUTFILE, true);
}

// The commentary of the protocol without arguments: each line to standard
// output, a failed write raised as the failure of that write.
void COMMENTLINE(const std::string& S) {
  WRITESTR(OUTPUT, S);
  IOCHECK();
  ENDLINE(OUTPUT);
  IOCHECK();
}

// A byte-order mark is passed over in the case file only, never in the
// participant's answer, whose verdict must not depend on the kit's version.
void DOCHECK() {
  skip_bom(FI);
  IOCHECK();
  ENTER();
  QUICKSORT(1, N);
  SOLVE();
  check_answer(FO, COMMENTLINE);
  WRITESTR(OUTPUT, "1.0");
  IOCHECK();
  ENDLINE(OUTPUT);
  IOCHECK();
}

void CLOSEFILES() {
  CLOSE(FI);
  IOCHECK();
  CLOSE(FO);
  IOCHECK();
}

// Runs one step of the main body; an allocation that fails anywhere in it
// becomes the out-of-memory object.
template <typename F>
void as_failure(F step) {
  try {
    step();
  } catch (const std::bad_alloc&) {
    raise_out_of_memory();
  }
}

void write_verdict(const Exception& e) {
  WRITESTR(OUTPUT, e.Message);
  IOCHECK();
  ENDLINE(OUTPUT);
  IOCHECK();
  WRITESTR(OUTPUT, "0.0");
  IOCHECK();
  ENDLINE(OUTPUT);
  IOCHECK();
}

// READDIRS, OPENFILES and DOCHECK; CLOSEFILES always after them, its own
// failure replacing the one in flight; then the handler, whose own failure
// escapes (its object is dropped first).
void main_body() {
  try {
    Exception* in_flight = nullptr;
    try {
      as_failure([] {
        READDIRS();
        OPENFILES();
        DOCHECK();
      });
    } catch (Exception* e) {
      in_flight = e;
    }
    try {
      as_failure(CLOSEFILES);
    } catch (Exception*) {
      if (in_flight != nullptr) drop_failure(in_flight);
      throw;
    }
    if (in_flight != nullptr) throw in_flight;
  } catch (Exception* e) {
    try {
      as_failure([e] { write_verdict(*e); });
    } catch (Exception*) {
      drop_failure(e);
      throw;
    }
    drop_failure(e);
  }
}

}  // namespace
}  // namespace lottery

bool written_selected(const Args& args, Starter starter) {
  return args.empty() && starter == Starter::TICKETJUDGE;
}

int run_written(const Args&, Starter) {
  try {
    lottery::main_body();
  } catch (Exception* e) {
    unhandled_failure(e);
  } catch (const std::bad_alloc&) {
    unhandled_failure(out_of_memory_failure());
  } catch (...) {
    unhandled_failure(nullptr);  // nothing of ours: no report, the status still says it
  }
  return 0;
}
