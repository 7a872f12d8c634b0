// Fails at run time: the holders are counted in an array indexed by the
// ticket, as if tickets were below 1000000; a larger ticket is out of range
// and ends the program (std::out_of_range, not caught).
#include <cstdio>
#include <vector>

int main() {
  long long n = 0, alpha = 0, beta = 0;
  if (std::scanf("%lld %lld %lld", &n, &alpha, &beta) != 3) return 1;
  std::vector<long long> ticket(n);
  std::vector<int> holders(1000000);
  for (long long i = 0; i < n; ++i) {
    if (std::scanf("%lld", &ticket[i]) != 1) return 1;
    ++holders.at(ticket[i]);
  }
  long long lucky = 0, fewest = n + 1;
  for (long long t = 0; t < 1000000; ++t)
    if (holders[t] > 0 && holders[t] < fewest) {
      lucky = t;
      fewest = holders[t];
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
