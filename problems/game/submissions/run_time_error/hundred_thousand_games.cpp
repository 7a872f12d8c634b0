// Fails at run time: the games are kept in a table of 100000, as if there were
// never more; a larger case is out of range and ends the program
// (std::out_of_range, not caught).
#include <array>
#include <cstdio>
#include <vector>

namespace {

const int kMoves[5][4] = {{2, 1, 0, 2}, {1, 1, 1, 1}, {0, 0, 2, 1}, {0, 3, 0, 0}, {1, 0, 0, 1}};

}  // namespace

int main() {
  static bool win[10][10][10][10];
  for (int a = 0; a < 10; ++a)
    for (int b = 0; b < 10; ++b)
      for (int c = 0; c < 10; ++c)
        for (int d = 0; d < 10; ++d)
          for (const auto& m : kMoves)
            if (a >= m[0] && b >= m[1] && c >= m[2] && d >= m[3] && !win[a - m[0]][b - m[1]][c - m[2]][d - m[3]])
              win[a][b][c][d] = true;
  long long games = 0;
  if (std::scanf("%lld", &games) != 1) return 1;
  std::vector<std::array<int, 4>> game(100000);
  for (long long g = 0; g < games; ++g) {
    auto& p = game.at(g);
    if (std::scanf("%d %d %d %d", &p[0], &p[1], &p[2], &p[3]) != 4) return 1;
  }
  for (long long g = 0; g < games; ++g) {
    const auto& p = game[g];
    std::puts(win[p[0]][p[1]][p[2]][p[3]] ? "A" : "B");
  }
  return 0;
}
