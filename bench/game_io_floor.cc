// The I/O floor of the game benchmark: game's reads and writes through the
// same run-time library, one answer line per game, without evaluating.
#include <cstdint>

#include "runtime/start.h"
#include "runtime/rterror.h"
#include "runtime/textfile.h"
#include "runtime/textread.h"
#include "runtime/textwrite.h"

TextFile F;
TextFile G;

int main() {
  rt::start();
  ASSIGN(F, "game.inp");
  RESET(F);
  IOCHECK();
  ASSIGN(G, "game.out");
  REWRITE(G);
  IOCHECK();
  std::int32_t n = READINT(F);
  IOCHECK();
  SKIPLINE(F);
  IOCHECK();
  for (std::int32_t i = 1; i <= n; i++) {
    for (int k = 0; k < 4; k++) {
      READINT(F);
      IOCHECK();
    }
    SKIPLINE(F);
    IOCHECK();
    WRITECHAR(G, 'A');
    IOCHECK();
    ENDLINE(G);
    IOCHECK();
  }
  CLOSE(F);
  IOCHECK();
  CLOSE(G);
  IOCHECK();
  HALT(0);
}
