// The floor of the casegen benchmark: the same prompt, read and write calls
// through the same run-time library, giving the same number of bytes, with
// counts from a fixed cycle instead of the generator.
#include <cstdint>

#include "runtime/start.h"
#include "runtime/rterror.h"
#include "runtime/textfile.h"
#include "runtime/textread.h"
#include "runtime/textwrite.h"

TextFile F;

int main() {
  rt::start();
  ASSIGN(F, "game.inp");
  REWRITE(F);
  IOCHECK();
  WRITESTR(OUTPUT, "nhap n: ");
  IOCHECK();
  WRITEEND(OUTPUT);
  IOCHECK();
  std::int32_t n = READINT(INPUT);
  IOCHECK();
  SKIPLINE(INPUT);
  IOCHECK();
  WRITEINT(F, n);
  IOCHECK();
  ENDLINE(F);
  IOCHECK();
  std::int32_t c = 0;
  for (std::int32_t i = 1; i <= n; i++) {
    for (int k = 0; k < 4; k++) {
      c = c == 8 ? 1 : c + 1;
      WRITEINT(F, c);
      IOCHECK();
      WRITECHAR(F, ' ');
      IOCHECK();
    }
    ENDLINE(F);
    IOCHECK();
  }
  CLOSE(F);
  IOCHECK();
  HALT(0);
}
