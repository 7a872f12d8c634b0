// Position evaluation: the five moves and the memoised WINNING / LOSING search;
// WINNING is the entry, LOSING runs only inside the search.
#include "game/game.h"

#include "runtime/rterror.h"

namespace {

bool is_digit_count(std::int32_t n) { return n >= 0 && n <= 9; }

// The key of a position, each product and sum checked for overflow (215).
// Only then the range: a key outside 0..MAXTT, or any count outside 0..9, is
// outside the memo's domain and stops with 201. The count test keeps two
// positions from sharing one entry, e.g. (1, 1, 0, 0) and (0, 11, 0, 0).
[[gnu::always_inline]] inline std::int32_t key_of(std::int32_t A, std::int32_t B, std::int32_t C,
                                                  std::int32_t D) {
  const std::int32_t X = checked_key(A, B, C, D);
  if (X < 0 || X > MAXTT) RANGEERROR();
  if (!is_digit_count(A) || !is_digit_count(B) || !is_digit_count(C) || !is_digit_count(D)) RANGEERROR();
  return X;
}

// With the table kept across games, each entry is written at most once in
// a run: a later game finds the entries earlier games decided and searches
// only positions that no game has met yet, so the whole search of a batch
// costs at most MAXTT + 1 evaluations however many games it holds.
void store(std::int32_t X, char v) {
  used_at(X) = v;
}

bool won(std::int32_t X) {
  store(X, 'w');
  return true;
}

}  // namespace

bool CANDOAABDD(std::int32_t A, std::int32_t B, std::int32_t, std::int32_t D) {
  return A >= 2 && B >= 1 && D >= 2;
}
bool CANDOABCD(std::int32_t A, std::int32_t B, std::int32_t C, std::int32_t D) {
  return A >= 1 && B >= 1 && C >= 1 && D >= 1;
}
bool CANDOCCD(std::int32_t, std::int32_t, std::int32_t C, std::int32_t D) { return C >= 2 && D >= 1; }
bool CANDOBBB(std::int32_t, std::int32_t B, std::int32_t, std::int32_t) { return B >= 3; }
bool CANDOAD(std::int32_t A, std::int32_t, std::int32_t, std::int32_t D) { return A >= 1 && D >= 1; }

namespace {
// Whether any move is possible; inlined into LOSING, where it runs once per
// evaluated position.
[[gnu::always_inline]] inline bool CANMOVE(std::int32_t A, std::int32_t B, std::int32_t C, std::int32_t D) {
  return CANDOAABDD(A, B, C, D) || CANDOABCD(A, B, C, D) || CANDOCCD(A, B, C, D) || CANDOBBB(A, B, C, D) ||
         CANDOAD(A, B, C, D);
}
}  // namespace

// WINNING and LOSING are each split in two: the first steps (key, range and
// lookup), inlined at every call so that an answer from the memo costs no
// call, and the search, which runs only for a position not yet decided.
namespace {

bool winning_search(std::int32_t A, std::int32_t B, std::int32_t C, std::int32_t D, std::int32_t X);
bool losing_search(std::int32_t A, std::int32_t B, std::int32_t C, std::int32_t D, std::int32_t X);

[[gnu::always_inline]] inline bool winning(std::int32_t A, std::int32_t B, std::int32_t C, std::int32_t D) {
  std::int32_t X = key_of(A, B, C, D);
  if (used_at(X) != '?') return used_at(X) == 'w';
  return winning_search(A, B, C, D, X);
}

[[gnu::always_inline]] inline bool LOSING(std::int32_t A, std::int32_t B, std::int32_t C, std::int32_t D) {
  std::int32_t X = key_of(A, B, C, D);
  if (used_at(X) != '?') return used_at(X) == 'l';
  return losing_search(A, B, C, D, X);
}

// Stops at the first move that leaves the opponent in a lost position.
bool winning_search(std::int32_t A, std::int32_t B, std::int32_t C, std::int32_t D, std::int32_t X) {
  if (CANDOAABDD(A, B, C, D) && LOSING(rt::checked_sub(A, 2), rt::checked_sub(B, 1), C, rt::checked_sub(D, 2)))
    return won(X);
  if (CANDOABCD(A, B, C, D) &&
      LOSING(rt::checked_sub(A, 1), rt::checked_sub(B, 1), rt::checked_sub(C, 1), rt::checked_sub(D, 1)))
    return won(X);
  if (CANDOCCD(A, B, C, D) && LOSING(A, B, rt::checked_sub(C, 2), rt::checked_sub(D, 1))) return won(X);
  if (CANDOBBB(A, B, C, D) && LOSING(A, rt::checked_sub(B, 3), C, D)) return won(X);
  if (CANDOAD(A, B, C, D) && LOSING(rt::checked_sub(A, 1), B, C, rt::checked_sub(D, 1))) return won(X);
  store(X, 'l');
  return false;
}

// Goes through all five moves; once one leads to a position that is not a win
// for the opponent, the later ones are tested but no longer evaluated.
bool losing_search(std::int32_t A, std::int32_t B, std::int32_t C, std::int32_t D, std::int32_t X) {
  if (!CANMOVE(A, B, C, D)) {
    store(X, 'l');
    return true;
  }
  bool TEMP = true;
  if (CANDOAABDD(A, B, C, D) && TEMP)
    TEMP = winning(rt::checked_sub(A, 2), rt::checked_sub(B, 1), C, rt::checked_sub(D, 2));
  if (CANDOABCD(A, B, C, D) && TEMP)
    TEMP = winning(rt::checked_sub(A, 1), rt::checked_sub(B, 1), rt::checked_sub(C, 1), rt::checked_sub(D, 1));
  if (CANDOCCD(A, B, C, D) && TEMP) TEMP = winning(A, B, rt::checked_sub(C, 2), rt::checked_sub(D, 1));
  if (CANDOBBB(A, B, C, D) && TEMP) TEMP = winning(A, rt::checked_sub(B, 3), C, D);
  if (CANDOAD(A, B, C, D) && TEMP) TEMP = winning(rt::checked_sub(A, 1), B, C, rt::checked_sub(D, 1));
  if (TEMP) {
    store(X, 'l');
    return true;
  }
  store(X, 'w');
  return false;
}

}  // namespace

bool WINNING(std::int32_t A, std::int32_t B, std::int32_t C, std::int32_t D) { return winning(A, B, C, D); }
