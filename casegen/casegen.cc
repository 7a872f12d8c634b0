// The case generator's main body.
#include "casegen/casegen.h"

#include <cstdint>

#include "runtime/random.h"
#include "runtime/rterror.h"
#include "runtime/textfile.h"

namespace casegen_seam {
void (*after_randomize)() = nullptr;
}  // namespace casegen_seam

const char FO[] = "game.inp";

TextFile F;
std::int32_t N, I;

namespace {

// One count and the blank after it.
void write_count() {
  WRITEINT(F, rt::checked_add(RANDOM(8), 1));
  IOCHECK();
  WRITECHAR(F, ' ');
  IOCHECK();
}

}  // namespace

void casegen_main() {
  RANDOMIZE();
  if (casegen_seam::after_randomize) casegen_seam::after_randomize();
  ASSIGN(F, FO);
  REWRITE(F);
  IOCHECK();
  WRITESTR(OUTPUT, "nhap n: ");
  IOCHECK();
  WRITEEND(OUTPUT);
  IOCHECK();
  N = READINT(INPUT);
  IOCHECK();
  SKIPLINE(INPUT);
  IOCHECK();
  WRITEINT(F, N);
  IOCHECK();
  ENDLINE(F);
  IOCHECK();
  // The bound is taken once; the count never steps past N, so it cannot overflow.
  for (I = 1; I <= N; I = rt::checked_add(I, 1)) {
    write_count();
    write_count();
    write_count();
    write_count();
    ENDLINE(F);
    IOCHECK();
    if (I == N) break;
  }
  CLOSE(F);
  IOCHECK();
  HALT(0);
}
