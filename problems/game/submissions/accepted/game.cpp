// GAME: a heap of letters A, B, C, D; a move removes one of the groups AABDD,
// ABCD, CCD, BBB or AD; the player who cannot move loses. Every position with
// counts 0..9 is decided once, in increasing order (a move only lowers counts).
#include <cstdio>
#include <vector>

namespace {

const int kMoves[5][4] = {{2, 1, 0, 2}, {1, 1, 1, 1}, {0, 0, 2, 1}, {0, 3, 0, 0}, {1, 0, 0, 1}};

int index_of(int a, int b, int c, int d) { return ((a * 10 + b) * 10 + c) * 10 + d; }

}  // namespace

int main() {
  static bool win[10000];
  for (int a = 0; a < 10; ++a)
    for (int b = 0; b < 10; ++b)
      for (int c = 0; c < 10; ++c)
        for (int d = 0; d < 10; ++d) {
          bool w = false;
          for (const auto& m : kMoves) {
            if (a >= m[0] && b >= m[1] && c >= m[2] && d >= m[3] &&
                !win[index_of(a - m[0], b - m[1], c - m[2], d - m[3])])
              w = true;
          }
          win[index_of(a, b, c, d)] = w;
        }

  // The whole input at once: up to a million games.
  std::vector<char> in;
  char block[1 << 16];
  for (std::size_t got; (got = std::fread(block, 1, sizeof block, stdin)) > 0;)
    in.insert(in.end(), block, block + got);
  std::size_t pos = 0;
  auto next = [&]() {
    while (pos < in.size() && (in[pos] < '0' || in[pos] > '9')) ++pos;
    long long v = 0;
    while (pos < in.size() && in[pos] >= '0' && in[pos] <= '9') v = v * 10 + (in[pos++] - '0');
    return v;
  };
  const long long games = next();
  std::vector<char> out;
  out.reserve(static_cast<std::size_t>(games > 0 ? games : 0) * 2);
  for (long long g = 0; g < games; ++g) {
    const int a = static_cast<int>(next()), b = static_cast<int>(next());
    const int c = static_cast<int>(next()), d = static_cast<int>(next());
    out.push_back(win[index_of(a, b, c, d)] ? 'A' : 'B');
    out.push_back('\n');
  }
  std::fwrite(out.data(), 1, out.size(), stdout);
  return 0;
}
