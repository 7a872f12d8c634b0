// Wrong: on a tie between the rarest tickets it takes the largest one (a group
// as small as the chosen one replaces it), not the smallest.
#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

int main() {
  long long n = 0, alpha = 0, beta = 0;
  if (std::scanf("%lld %lld %lld", &n, &alpha, &beta) != 3) return 1;
  std::vector<std::pair<long long, int>> tickets(n);
  for (int i = 0; i < n; ++i) {
    if (std::scanf("%lld", &tickets[i].first) != 1) return 1;
    tickets[i].second = i + 1;
  }
  std::sort(tickets.begin(), tickets.end());
  std::size_t best_start = 0, best_size = tickets.size() + 1;
  for (std::size_t start = 0; start < tickets.size();) {
    std::size_t end = start;
    while (end < tickets.size() && tickets[end].first == tickets[start].first) ++end;
    if (end - start <= best_size) {
      best_start = start;
      best_size = end - start;
    }
    start = end;
  }
  const long long m = static_cast<long long>(best_size);
  std::printf("%lld %lld\n", alpha * n - beta * m, m);
  for (std::size_t k = 0; k < best_size; ++k)
    std::printf(k ? " %d" : "%d", tickets[best_start + k].second);
  std::printf("\n");
  return 0;
}
