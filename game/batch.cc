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

namespace {
// False until the first reset: before it, USED holds no meaningful entries.
bool memo_listed = false;
}  // namespace

// Within a game an entry changes at most once, from '?', so a game writes at
// most MAXTT + 1 entries and the list never overflows in the batch; setting
// the listed entries back leaves USED exactly as the whole reset would.
void memo_reset() {
  if (!memo_listed || written_overflow) {
    for (J = 0; J <= MAXTT; J = rt::checked_add(J, 1)) used_at(J) = '?';
  } else {
    for (std::int32_t k = 0; k < written_count; k = rt::checked_add(k, 1)) used_at(written_keys[k]) = '?';
  }
  written_count = 0;
  written_overflow = false;
  memo_listed = true;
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
    memo_reset();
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
