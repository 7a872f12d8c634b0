// LOTTERY: the lucky number is the ticket held by the fewest clients (the
// smallest such ticket on a tie); the profit is ALPHA * N - BETA * M.
#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

int main() {
  long long n = 0, alpha = 0, beta = 0;
  if (std::scanf("%lld %lld %lld", &n, &alpha, &beta) != 3) return 1;
  std::vector<std::pair<long long, int>> tickets(n);  // (ticket, client)
  for (int i = 0; i < n; ++i) {
    if (std::scanf("%lld", &tickets[i].first) != 1) return 1;
    tickets[i].second = i + 1;
  }
  std::sort(tickets.begin(), tickets.end());
  // Groups of equal tickets in ascending order: only a strictly smaller group
  // replaces the one chosen, so a tie keeps the smallest ticket.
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
  const long long m = static_cast<long long>(best_size);
  const long long profit = alpha * n - beta * m;
  std::printf("%lld %lld\n", profit, m);
  // Equal tickets are sorted by client number, so the winners come out in order.
  for (std::size_t k = 0; k < best_size; ++k)
    std::printf(k ? " %d" : "%d", tickets[best_start + k].second);
  std::printf("\n");
  return 0;
}
