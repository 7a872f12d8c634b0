// The value of every GAME position with digit counts and key 0..9000, worked
// out bottom-up from the rules alone: a position is a win for the player to
// move when some move leads to a position that is a loss for the other. Every
// move lowers the key, so one pass in key order sees each result first.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace gamevalues {

constexpr int LAST_KEY = 9000;

struct Position {
  std::int32_t a, b, c, d;
};

inline Position position_of(int key) { return {key / 1000, key / 100 % 10, key / 10 % 10, key % 10}; }
inline int key_of(const Position& p) { return p.a * 1000 + p.b * 100 + p.c * 10 + p.d; }

// Index: key. true: the player to move wins.
inline std::vector<bool> values() {
  // What each move removes, as counts of A, B, C, D; a move is allowed when
  // the heap holds at least that many of each letter.
  static const Position moves[5] = {{2, 1, 0, 2}, {1, 1, 1, 1}, {0, 0, 2, 1}, {0, 3, 0, 0}, {1, 0, 0, 1}};
  std::vector<bool> win(LAST_KEY + 1, false);
  for (int key = 0; key <= LAST_KEY; key++) {
    Position p = position_of(key);
    for (const Position& m : moves) {
      if (p.a < m.a || p.b < m.b || p.c < m.c || p.d < m.d) continue;
      Position r{p.a - m.a, p.b - m.b, p.c - m.c, p.d - m.d};
      if (!win[key_of(r)]) win[key] = true;
    }
  }
  return win;
}

// The answer lines "game" writes for the given positions.
inline std::string answers(const std::vector<Position>& games) {
  static const std::vector<bool> win = values();
  std::string out;
  for (const Position& p : games) out += win[key_of(p)] ? "A\r\n" : "B\r\n";
  return out;
}

}  // namespace gamevalues
