// The memo of the solver's search, USED, one entry per key 0..MAXTT (see
// game/key.h): '?' not decided, 'w' the player to move wins, 'l' loses.
#pragma once

#include <cstdint>

#include "game/key.h"
#include "runtime/rterror.h"

namespace game {

extern char USED[MAXTT + 1];

// Called before every game: the first call sets every entry of USED to '?',
// later ones keep the table as the earlier games left it (see game/memo.cc).
// Inline, as it runs once a game and does something only the first time.
extern bool memo_ready;
void fill_memo();
inline void prepare_memo() {
  if (!memo_ready) fill_memo();
}

}  // namespace game

// USED[x], stopping with 201 when x lies outside 0..MAXTT.
inline char& used_at(std::int32_t x) {
  if (x < 0 || x > MAXTT) RANGEERROR();
  return game::USED[x];
}
