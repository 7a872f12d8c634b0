// Wrong: the list of moves lacks AD, so positions won only through it are
// answered as losses.
#include <cstdio>

int main() {
  const int moves[4][4] = {{2, 1, 0, 2}, {1, 1, 1, 1}, {0, 0, 2, 1}, {0, 3, 0, 0}};
  static bool win[10][10][10][10];
  for (int a = 0; a < 10; ++a)
    for (int b = 0; b < 10; ++b)
      for (int c = 0; c < 10; ++c)
        for (int d = 0; d < 10; ++d)
          for (const auto& m : moves)
            if (a >= m[0] && b >= m[1] && c >= m[2] && d >= m[3] && !win[a - m[0]][b - m[1]][c - m[2]][d - m[3]])
              win[a][b][c][d] = true;
  long long games = 0;
  if (std::scanf("%lld", &games) != 1) return 1;
  for (long long g = 0; g < games; ++g) {
    int a, b, c, d;
    if (std::scanf("%d %d %d %d", &a, &b, &c, &d) != 4) return 1;
    std::puts(win[a][b][c][d] ? "A" : "B");
  }
  return 0;
}
