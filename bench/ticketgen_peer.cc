// The plain peer of ticketgen: a LOTTERY case of N tickets below V drawn by
// mt19937 (distinct: again until new, in a hash set), CR LF lines through
// fwrite. ticketgen_peer random|distinct N V [FILE] (standard output without FILE).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <unordered_set>

int main(int argc, char** argv) {
  if (argc < 4) return 2;
  const bool distinct = std::strcmp(argv[1], "distinct") == 0;
  const long n = std::atol(argv[2]);
  const std::uint32_t v = static_cast<std::uint32_t>(std::atol(argv[3]));
  FILE* out = argc > 4 ? std::fopen(argv[4], "wb") : stdout;
  if (out == nullptr) return 2;
  std::mt19937 gen(1);
  std::unordered_set<std::uint32_t> seen;
  if (distinct) seen.reserve(static_cast<std::size_t>(n) * 2);
  std::string text = std::to_string(n) + " 10 5\r\n";
  for (long k = 0; k < n; k++) {
    std::uint32_t x = static_cast<std::uint32_t>(gen() % v);
    while (distinct && !seen.insert(x).second) x = static_cast<std::uint32_t>(gen() % v);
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
