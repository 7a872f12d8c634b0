// The batch solver: one answer line in "game.out" per game of "game.inp".
#include <cstdint>

#include "game/game.h"
#include "runtime/textfile.h"

const char FI[] = "game.inp";
const char FO[] = "game.out";

TextFile F;
TextFile G;
std::int32_t N, I, J;
std::int32_t A, B, C, D;
bool memo_ready = false;

// Before each game: the first time, every entry of USED becomes '?'; after
// that the table is kept. Every game still computes its key with the
// overflow and range checks first, and the lookup that follows answers a
// starting position that an earlier game has already decided with the
// answer a fresh memo would give: only positions inside the memo's domain
// reach the table (any other stops with 201 or 215 at its key, before USED
// is touched, so a stop happens where and how it would after a reset),
// moves never leave the domain, and inside it an entry is the true value of
// its position, the same in every game. So no answer depends on earlier
// games, as with a reset before each one; only the time differs: a batch
// evaluates each position at most once in all, instead of once in each game
// that meets it.
void prepare_memo() {
  if (memo_ready) return;
  for (J = 0; J <= MAXTT; J = rt::checked_add(J, 1)) used_at(J) = '?';
  memo_ready = true;
}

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
    A = READINT(F);
    IOCHECK();
    B = READINT(F);
    IOCHECK();
    C = READINT(F);
    IOCHECK();
    D = READINT(F);
    IOCHECK();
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
