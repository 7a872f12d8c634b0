// The batch solver: one answer line in "game.out" per game of "game.inp".
#include <cstdint>

#include "game/game.h"
#include "runtime/textfile.h"
#include "runtime/textread.h"
#include "runtime/textwrite.h"

const char FI[] = "game.inp";
const char FO[] = "game.out";

TextFile F;
TextFile G;
std::int32_t N, I;
std::int32_t A, B, C, D;

void game_main() {
  ASSIGN(F, FI);
  RESET(F);
  IOCHECK();
  ASSIGN(G, FO);
  REWRITE(G);
  IOCHECK();
  SKIPBOM(F);
  IOCHECK();
  N = READINT(F);
  IOCHECK();
  SKIPLINE(F);
  IOCHECK();
  // The bound is taken once; the count never steps past N, so it cannot overflow.
  for (I = 1; I <= N; I = rt::checked_add(I, 1)) {
    prepare_memo();
    // Four plain counts that the buffer holds are read in one go; any other
    // line is read count by count, each with its own check.
    std::int32_t COUNTS[4];
    if (READINTSALL(F, COUNTS, 4)) {
      A = COUNTS[0];
      B = COUNTS[1];
      C = COUNTS[2];
      D = COUNTS[3];
    } else {
      A = READINT(F);
      IOCHECK();
      B = READINT(F);
      IOCHECK();
      C = READINT(F);
      IOCHECK();
      D = READINT(F);
      IOCHECK();
    }
    SKIPLINE(F);
    IOCHECK();
    if (WINNING(A, B, C, D))
      WRITECHAR(G, 'A');
    else
      WRITECHAR(G, 'B');
    IOCHECK();
    ENDLINE(G);
    IOCHECK();
    if (I == N) break;
  }
  CLOSE(F);
  IOCHECK();
  CLOSE(G);
  IOCHECK();
  HALT(0);
}
