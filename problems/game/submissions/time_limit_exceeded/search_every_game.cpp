// Right but slow: every game is searched again from its position, with no
// memory of positions already decided, so each game costs a walk through its
// game tree. A million games are far beyond the time limit.
#include <cstdio>
#include <string>

namespace {

const int kMoves[5][4] = {{2, 1, 0, 2}, {1, 1, 1, 1}, {0, 0, 2, 1}, {0, 3, 0, 0}, {1, 0, 0, 1}};

// Whether the player to move from (a, b, c, d) wins: some move leaves a
// position in which the other player loses. Every move is tried, none skipped.
bool wins(int a, int b, int c, int d) {
  bool win = false;
  for (const auto& m : kMoves)
    if (a >= m[0] && b >= m[1] && c >= m[2] && d >= m[3] && !wins(a - m[0], b - m[1], c - m[2], d - m[3]))
      win = true;
  return win;
}

}  // namespace

int main() {
  long long games = 0;
  if (std::scanf("%lld", &games) != 1) return 1;
  std::string out;
  for (long long g = 0; g < games; ++g) {
    int a, b, c, d;
    if (std::scanf("%d %d %d %d", &a, &b, &c, &d) != 4) return 1;
    out += wins(a, b, c, d) ? "A\n" : "B\n";
  }
  std::fputs(out.c_str(), stdout);
  return 0;
}
