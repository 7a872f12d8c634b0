// The memo, kept across the games of a batch.
#include "game/memo.h"

namespace game {

// One byte per key. An entry that is not '?' holds the true value of its
// position, whatever came before: the key test keeps every position outside
// the memo's domain away from the table. So the batch keeps it across games.
char USED[MAXTT + 1];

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
bool memo_ready = false;

void fill_memo() {
  for (std::int32_t J = 0; J <= MAXTT; J = rt::checked_add(J, 1)) USED[J] = '?';
  memo_ready = true;
}

}  // namespace game
