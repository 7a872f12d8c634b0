// Test-only program for the run-time error tests: reads the name of a
// scenario from its standard input, runs it, and ends through the run-time
// library's exit sequence. The lines marked "@name" are looked up by the
// tests to check the reported locations with addr2line.
#include <string>

#include "runtime/start.h"
#include "runtime/platform.h"
#include "runtime/rterror.h"
#include "runtime/textfile.h"
#include "runtime/textread.h"
#include "runtime/textwrite.h"

TextFile F;
volatile int ZERO = 0;
volatile int NEVER = -1;
int* volatile NOWHERE = nullptr;

std::string BYTES297() {
  std::string s;
  for (int i = 0; i < 297; i++) s += static_cast<char>('a' + i % 26);
  return s;
}

__attribute__((noinline)) int CHECKRANGE() {
  if (ZERO == 0) RANGEERROR();  // @range
  return 0;
}

__attribute__((noinline)) int RECURSE(int n) {
  volatile int keep = n;
  if (n == 0) return CHECKRANGE();
  return RECURSE(n - 1) + keep;
}

__attribute__((noinline)) int EXHAUST(int n) {
  volatile char pad[512];
  pad[0] = static_cast<char>(n);
  if (n == NEVER) return 0;
  return EXHAUST(n + 1) + pad[0];
}

__attribute__((noinline)) void OPENMISSING() {
  ASSIGN(F, "nosuch.txt");
  RESET(F);
  IOCHECK();  // @missing
  CLOSE(F);
  IOCHECK();
}

// Three checks in one routine; the last one fails (103: a second CLOSE), so
// its place must name its own line, not that of an earlier check.
__attribute__((noinline)) void CLOSETWICE() {
  ASSIGN(F, "twice.txt");
  REWRITE(F);
  IOCHECK();
  CLOSE(F);
  IOCHECK();
  CLOSE(F);
  IOCHECK();  // @closetwice
}

__attribute__((noinline)) int DIVIDE() {
  return 7 / ZERO;  // @divzero
}

__attribute__((noinline)) int POKE() {
  return *NOWHERE;  // @segv
}

void WRITELINE(const std::string& s) {
  WRITESTR(OUTPUT, s);
  IOCHECK();
  ENDLINE(OUTPUT);
  IOCHECK();
}

// A write that faults: stands for memory corrupted under the exit sequence.
long FAULTYWRITE(int, const void*, unsigned long) { return *NOWHERE; }

void BREAKWRITE() { plat::set_syscall("write", reinterpret_cast<plat::SyscallPtr>(&FAULTYWRITE)); }

void HOOK(std::uint16_t code, std::uintptr_t, std::uintptr_t) {
  WRITESTR(OUTPUT, "hook ");
  WRITEINT(OUTPUT, code);
  ENDLINE(OUTPUT);
}

int main() {
  rt::start();
  std::string what = READSTR(INPUT);
  IOCHECK();
  if (what == "normal") {
    WRITELINE("done");
  } else if (what == "range") {
    CHECKRANGE();
  } else if (what == "overflow") {
    OVERFLOW();
  } else if (what == "deep") {
    RECURSE(40);
  } else if (what == "missing") {
    OPENMISSING();  // @called-missing
  } else if (what == "closetwice") {
    CLOSETWICE();  // @called-closetwice
  } else if (what == "file297") {
    ASSIGN(F, "out.txt");
    REWRITE(F);
    IOCHECK();
    WRITESTR(F, BYTES297());
    IOCHECK();
    CHECKRANGE();
  } else if (what == "out297") {
    WRITESTR(OUTPUT, BYTES297());
    IOCHECK();
    CHECKRANGE();
  } else if (what == "divzero") {
    WRITEINT(OUTPUT, DIVIDE());
  } else if (what == "segv") {
    WRITEINT(OUTPUT, POKE());
  } else if (what == "stack") {
    WRITEINT(OUTPUT, EXHAUST(0));
  } else if (what == "hook-returns") {
    rt::set_error_hook(HOOK);
    CHECKRANGE();
  } else if (what == "hook-segv") {
    rt::set_error_hook(HOOK);
    WRITELINE("before");
    WRITEINT(OUTPUT, POKE());
  } else if (what == "exit-fault") {
    WRITESTR(OUTPUT, "left in the buffer");
    IOCHECK();
    BREAKWRITE();
  } else if (what == "report-fault") {
    BREAKWRITE();
    CHECKRANGE();
  } else if (what == "segv-twice") {
    BREAKWRITE();
    WRITEINT(OUTPUT, POKE());
  } else {
    WRITELINE("unknown scenario");
    HALT(1);
  }
  HALT(0);
}
