#include "ticketjudge/checker.h"

#include <new>

#include "runtime/faults.h"
#include "runtime/platform.h"
#include "runtime/rterror.h"
#include "ticketjudge/failures.h"
#include "ticketjudge/lottery.h"
#include "ticketjudge/utf8.h"

const char* const OUTPUTFILE = "LOTTERY.OUT";

std::u16string DIRT;
std::u16string DIRC;
TextFile FO;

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

// The results of the folder changes are ignored: a folder that cannot be
// entered (missing, or an empty line) leaves the working folder as it was.
// The starting folder is held without a length limit, so that a relative
// participant's folder is always resolved against it.
void OPENFILES() {
  std::u16string CURRENTDIR;
  plat::get_cwd(&CURRENTDIR);
  plat::set_cwd(DIRT);
  ASSIGN(FI, INPUTFILE);
  RESET(FI);
  IOCHECK();
  plat::set_cwd(CURRENTDIR);
  plat::set_cwd(DIRC);
  ASSIGN(FO, OUTPUTFILE);
  RESET(FO);
  IOCHECK();
}

// A byte-order mark is passed over in the case file only, never in the
// participant's answer, whose verdict must not depend on the kit's version.
void DOCHECK() {
  SKIPBOM(FI);
  IOCHECK();
  ENTER();
  QUICKSORT(1, N);
  SOLVE();

  const std::int64_t HSPROFIT = READINT64(FO);
  IOCHECK();
  const std::int32_t HSM = READINT(FO);
  IOCHECK();
  SKIPLINE(FO);
  IOCHECK();

  WRITESTR(OUTPUT, "Checking the first line: ");
  IOCHECK();
  ENDLINE(OUTPUT);
  IOCHECK();
  WRITESTR(OUTPUT, "  . Answer: ");
  IOCHECK();
  WRITEINT64(OUTPUT, PROFIT);
  IOCHECK();
  WRITECHAR(OUTPUT, ' ');
  IOCHECK();
  WRITEINT(OUTPUT, M);
  IOCHECK();
  ENDLINE(OUTPUT);
  IOCHECK();
  WRITESTR(OUTPUT, "  . Output: ");
  IOCHECK();
  WRITEINT64(OUTPUT, HSPROFIT);
  IOCHECK();
  WRITECHAR(OUTPUT, ' ');
  IOCHECK();
  WRITEINT(OUTPUT, HSM);
  IOCHECK();
  ENDLINE(OUTPUT);
  IOCHECK();
  if (PROFIT != HSPROFIT || M != HSM) GENERR("Sai ket qua");

  WRITESTR(OUTPUT, "Checking lucky clients...");
  IOCHECK();
  ENDLINE(OUTPUT);
  IOCHECK();
  const std::int32_t count = M;
  for (std::int32_t I = 1; I <= count; I++) {
    const std::int32_t J = READINT(FO);
    IOCHECK();
    READEND(FO);
    IOCHECK();
    if (J < 1 || J > N) GENERR("Invalid client number :%d", {J});
    if (A[J] < 0) GENERR("Duplicated client number: %d", {J});
    if (A[J] != LUCKYNUMBER) GENERR("Client %d does not have lucky number", {J});
    A[J] = -1;
  }
  WRITESTR(OUTPUT, "Correct");
  IOCHECK();
  ENDLINE(OUTPUT);
  IOCHECK();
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

std::string format_message(const std::string& S, std::initializer_list<std::int32_t> PARAM) {
  std::string out;
  const std::int32_t* next = PARAM.begin();
  for (std::size_t i = 0; i < S.size(); i++) {
    if (S[i] == '%' && i + 1 < S.size() && S[i + 1] == 'd' && next != PARAM.end()) {
      out += std::to_string(*next++);
      i++;
    } else {
      out += S[i];
    }
  }
  return out;
}

__attribute__((noinline)) void GENERR(const std::string& S, std::initializer_list<std::int32_t> PARAM) {
  const std::uintptr_t location = reinterpret_cast<std::uintptr_t>(__builtin_return_address(0));
  std::uintptr_t up = 0, ret = 0;
  if (!plat::read_frame(reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0)), &up, &ret)) up = 0;
  Exception* e = nullptr;
  try {
    e = new Exception(format_message(S, PARAM));
  } catch (const std::bad_alloc&) {
    e = out_of_memory_failure();
  }
  raise_failure(e, location, up);
}

namespace {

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

void ticketjudge_main() {
  install_failure_layer();
  try {
    main_body();
  } catch (Exception* e) {
    unhandled_failure(e);
  } catch (const std::bad_alloc&) {
    unhandled_failure(out_of_memory_failure());
  } catch (...) {
    unhandled_failure(nullptr);  // nothing of ours: no report, the status still says it
  }
  HALT(0);
}
