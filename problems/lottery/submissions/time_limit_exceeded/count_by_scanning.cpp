// Right but slow: the holders of each ticket are counted in a list of the
// tickets seen so far, searched from its front for every client. With N
// different tickets that is N * N / 2 steps through the list, far beyond the
// time limit for N = 100000.
#include <cstdio>
#include <list>
#include <utility>
#include <vector>

int main() {
  long long n = 0, alpha = 0, beta = 0;
  if (std::scanf("%lld %lld %lld", &n, &alpha, &beta) != 3) return 1;
  std::vector<long long> ticket(n);
  std::list<std::pair<long long, long long>> seen;  // (ticket, holders)
  for (long long i = 0; i < n; ++i) {
    if (std::scanf("%lld", &ticket[i]) != 1) return 1;
    auto it = seen.begin();
    while (it != seen.end() && it->first != ticket[i]) ++it;
    if (it == seen.end())
      seen.emplace_back(ticket[i], 1);
    else
      ++it->second;
  }
  long long lucky = 0, fewest = n + 1;
  for (const auto& [t, holders] : seen)
    if (holders < fewest || (holders == fewest && t < lucky)) {
      lucky = t;
      fewest = holders;
    }
  std::printf("%lld %lld\n", alpha * n - beta * fewest, fewest);
  bool first = true;
  for (long long i = 0; i < n; ++i)
    if (ticket[i] == lucky) {
      std::printf(first ? "%lld" : " %lld", i + 1);
      first = false;
    }
  std::printf("\n");
  return 0;
}
