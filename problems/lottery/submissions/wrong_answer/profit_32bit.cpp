// Wrong: the profit is computed in 32-bit arithmetic, which wraps once
// ALPHA * N leaves the 32-bit range.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <utility>
#include <vector>

int main() {
  int n = 0, alpha = 0, beta = 0;
  if (std::scanf("%d %d %d", &n, &alpha, &beta) != 3) return 1;
  std::vector<std::pair<int, int>> tickets(n);
  for (int i = 0; i < n; ++i) {
    if (std::scanf("%d", &tickets[i].first) != 1) return 1;
    tickets[i].second = i + 1;
  }
  std::sort(tickets.begin(), tickets.end());
  std::size_t best_start = 0, best_size = tickets.size() + 1;
  for (std::size_t start = 0; start < tickets.size();) {
    std::size_t end = start;
    while (end < tickets.size() && tickets[end].first == tickets[start].first) ++end;
    if (end - start < best_size) {
      best_start = start;
      best_size = end - start;
    }
    start = end;
  }
  const int m = static_cast<int>(best_size);
  // The products wrap as 32-bit values do (unsigned arithmetic, so that the
  // wrap is defined and the mistake is the same on every compiler).
  const std::int32_t profit = static_cast<std::int32_t>(
      static_cast<std::uint32_t>(alpha) * static_cast<std::uint32_t>(n) -
      static_cast<std::uint32_t>(beta) * static_cast<std::uint32_t>(m));
  std::printf("%d %d\n", profit, m);
  for (std::size_t k = 0; k < best_size; ++k)
    std::printf(k ? " %d" : "%d", tickets[best_start + k].second);
  std::printf("\n");
  return 0;
}
