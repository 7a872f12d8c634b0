// Wrong: both players make the first move of the list that they can, and the
// game is played out that way instead of being searched.
#include <cstdio>

int main() {
  const int moves[5][4] = {{2, 1, 0, 2}, {1, 1, 1, 1}, {0, 0, 2, 1}, {0, 3, 0, 0}, {1, 0, 0, 1}};
  long long games = 0;
  if (std::scanf("%lld", &games) != 1) return 1;
  for (long long g = 0; g < games; ++g) {
    int p[4];
    if (std::scanf("%d %d %d %d", &p[0], &p[1], &p[2], &p[3]) != 4) return 1;
    bool first_to_move = true;
    for (;;) {
      const int* chosen = nullptr;
      for (const auto& m : moves)
        if (p[0] >= m[0] && p[1] >= m[1] && p[2] >= m[2] && p[3] >= m[3]) {
          chosen = m;
          break;
        }
      if (!chosen) break;
      for (int k = 0; k < 4; ++k) p[k] -= chosen[k];
      first_to_move = !first_to_move;
    }
    // The player to move has no move and loses.
    std::puts(first_to_move ? "B" : "A");
  }
  return 0;
}
