// The plain peer of ticketgen: a LOTTERY case of N tickets below V drawn by
// mt19937 (distinct: again until new, in an open-addressing hash set of its
// own; equal: one draw for all; max-pos: 2147483647 minus each draw, with
// ALPHA 2147483647 and BETA -2147483648), CR LF lines through one fwrite.
// ticketgen_peer random|distinct|equal|max-pos N V [FILE] (standard output
// without FILE).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  if (argc < 4) return 2;
  const std::string shape = argv[1];
  const long n = std::atol(argv[2]);
  const std::uint32_t v = static_cast<std::uint32_t>(std::atol(argv[3]));
  FILE* out = argc > 4 ? std::fopen(argv[4], "wb") : stdout;
  if (out == nullptr) return 2;
  std::mt19937 gen(1);
  // The set: a power of two of at least 2N slots, ~0 marking a free one.
  int bits = 4;
  while ((1L << bits) < 2 * n) bits++;
  std::vector<std::uint32_t> slot(shape == "distinct" ? std::size_t{1} << bits : 0, ~0u);
  const std::uint32_t mask = (std::uint32_t{1} << bits) - 1;
  std::string text = shape == "max-pos" ? std::to_string(n) + " 2147483647 -2147483648\r\n"
                                        : std::to_string(n) + " 10 5\r\n";
  text.reserve(static_cast<std::size_t>(n) * 12 + 32);
  const std::uint32_t same = static_cast<std::uint32_t>(gen() % v);
  for (long k = 0; k < n; k++) {
    std::uint32_t x = shape == "equal" ? same : static_cast<std::uint32_t>(gen() % v);
    if (shape == "distinct") {
      for (;;) {
        std::uint32_t i = (x * 2654435769u) >> (32 - bits);
        while (slot[i] != ~0u && slot[i] != x) i = (i + 1) & mask;
        if (slot[i] == ~0u) {
          slot[i] = x;
          break;
        }
        x = static_cast<std::uint32_t>(gen() % v);
      }
    } else if (shape == "max-pos") {
      x = 2147483647u - x;
    }
    char d[12];
    int at = 12;
    d[--at] = '\n';
    d[--at] = '\r';
    do d[--at] = static_cast<char>('0' + x % 10); while ((x /= 10) != 0);
    text.append(d + at, 12 - at);
  }
  std::fwrite(text.data(), 1, text.size(), out);
  return std::fclose(out) == 0 ? 0 : 1;
}
