// Test program for the Windows stop report: reads the name of a scenario
// from standard input, first writes one line per routine below ("name begin
// end", image offsets in hexadecimal, from the unwind tables), then fails in
// the way the scenario names. The routines are built so that the frames
// differ: a leaf without a frame pointer, a routine with a frame too large
// for a classic frame record, a plain one.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#define NOUSER  // winuser.h declares a type INPUT, which the text layer names a file
#include <windows.h>

#include <cstdio>
#include <string>

#include "runtime/start.h"
#include "runtime/faults.h"
#include "runtime/rterror.h"
#include "runtime/textfile.h"
#include "runtime/textread.h"
#include "runtime/textwrite.h"

namespace {

volatile int ZERO = 0;
volatile int MINUS_ONE = -1;
volatile int MOST_NEGATIVE = -2147483647 - 1;
volatile int NEVER = -1;
int* volatile NOWHERE = nullptr;
TextFile F;

__attribute__((noinline)) int DIVIDE(int x) { return x / ZERO; }
__attribute__((noinline)) int DIVIDEMIN(int) { return MOST_NEGATIVE / MINUS_ONE; }
__attribute__((noinline)) int POKE(int x) { return *NOWHERE + x; }
__attribute__((noinline)) int CHECK(int x) {
  if (ZERO == 0) RANGEERROR();
  return x;
}
__attribute__((noinline)) int OPENMISSING(int x) {
  volatile char pad[1000];
  pad[x & 7] = 1;
  ASSIGN(F, "nosuch.txt");
  RESET(F);
  IOCHECK();
  return pad[3];
}

// Faults with rbp pointing at nothing, so that unwinding this frame faults too.
__attribute__((noinline)) int SMASH(int x) {
  __asm__ volatile("movq $16, %%rbp\n\tmovl $0, (%%rbp)" ::: "memory");
  return x;
}

// A frame of 1000 bytes: GCC points rbp into the middle of it.
__attribute__((noinline)) int MIDDLE(int (*inner)(int), int x) {
  volatile char pad[1000];
  pad[x & 7] = static_cast<char>(x);
  int r = inner(x + pad[3]);
  return r + pad[1];
}

__attribute__((noinline)) int OUTER(int (*inner)(int), int x) {
  int r = MIDDLE(inner, x);
  return r + 1;
}

__attribute__((noinline)) int EXHAUST(int n) {
  volatile char pad[512];
  pad[0] = static_cast<char>(n);
  if (n == NEVER) return 0;
  return EXHAUST(n + 1) + pad[0];
}

void place(const char* name, const void* fn) {
  DWORD64 base = 0;
  PRUNTIME_FUNCTION entry = RtlLookupFunctionEntry(reinterpret_cast<DWORD64>(fn), &base, nullptr);
  char line[128];
  std::snprintf(line, sizeof line, "%s %lx %lx", name, entry ? static_cast<unsigned long>(entry->BeginAddress) : 0ul,
                entry ? static_cast<unsigned long>(entry->EndAddress) : 0ul);
  WRITESTR(OUTPUT, line);
  ENDLINE(OUTPUT);
}

}  // namespace

int main() {
  rt::start();
  std::string what = READSTR(INPUT);
  IOCHECK();
  place("DIVIDE", reinterpret_cast<const void*>(&DIVIDE));
  place("DIVIDEMIN", reinterpret_cast<const void*>(&DIVIDEMIN));
  place("POKE", reinterpret_cast<const void*>(&POKE));
  place("CHECK", reinterpret_cast<const void*>(&CHECK));
  place("OPENMISSING", reinterpret_cast<const void*>(&OPENMISSING));
  place("MIDDLE", reinterpret_cast<const void*>(&MIDDLE));
  place("OUTER", reinterpret_cast<const void*>(&OUTER));
  place("EXHAUST", reinterpret_cast<const void*>(&EXHAUST));
  place("SMASH", reinterpret_cast<const void*>(&SMASH));
  place("main", reinterpret_cast<const void*>(&main));
  WRITESTR(OUTPUT, "---");
  ENDLINE(OUTPUT);
  int r = 0;
  if (what == "divzero") r = OUTER(DIVIDE, 1);
  if (what == "divmin") r = OUTER(DIVIDEMIN, 1);
  if (what == "segv") r = OUTER(POKE, 1);
  if (what == "range") r = OUTER(CHECK, 1);
  if (what == "missing") r = OUTER(OPENMISSING, 1);
  if (what == "stack") r = EXHAUST(1);
  if (what == "smash") r = OUTER(SMASH, 1);
  if (what == "status") HALT(0x12345678u);
  WRITEINT(OUTPUT, r);
  ENDLINE(OUTPUT);
  HALT(0);
}
