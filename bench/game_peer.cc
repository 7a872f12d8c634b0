// GAME solved the way a contestant would: the value of every position with
// digit counts worked out once, bottom-up in key order, into a table; then
// scanf for each game and an fwrite of its answer line. Only a baseline for the
// benchmark; it makes none of the solver's promises about bad input.
#include <cstdio>

static bool win[10000];

int main() {
  for (int x = 0; x <= 9999; x++) {
    int a = x / 1000, b = x / 100 % 10, c = x / 10 % 10, d = x % 10;
    bool w = false;
    if (a >= 2 && b >= 1 && d >= 2 && !win[x - 2102]) w = true;
    if (a >= 1 && b >= 1 && c >= 1 && d >= 1 && !win[x - 1111]) w = true;
    if (c >= 2 && d >= 1 && !win[x - 21]) w = true;
    if (b >= 3 && !win[x - 300]) w = true;
    if (a >= 1 && d >= 1 && !win[x - 1001]) w = true;
    win[x] = w;
  }
  FILE* in = std::fopen("game.inp", "r");
  FILE* out = std::fopen("game.out", "w");
  if (!in || !out) return 1;
  int n = 0;
  if (std::fscanf(in, "%d", &n) != 1) n = 0;
  for (int i = 0; i < n; i++) {
    int a = 0, b = 0, c = 0, d = 0;
    if (std::fscanf(in, "%d %d %d %d", &a, &b, &c, &d) != 4) a = b = c = d = 0;
    std::fwrite(win[a * 1000 + b * 100 + c * 10 + d] ? "A\r\n" : "B\r\n", 1, 3, out);
  }
  std::fclose(in);
  return std::fclose(out) == 0 ? 0 : 1;
}
