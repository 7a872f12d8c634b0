// LOTTERY cases for the benchmarks, each with its accepted answer.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "tests/support/files.h"

namespace lotterycases {

// The distinct tickets of a case of n clients: 1000000000 + 7 * rank, ten
// digits each, as the task allows.
inline std::int32_t ticket_of_rank(int rank) { return 1000000000 + 7 * rank; }

// Tickets against a partition sort whose pivot positions come from MT19937
// seeded with 0 (the generator's first draws when the checker never seeds
// it), RANDOM(k) being the high half of k times the next output: the sort
// that ordered the clients in earlier versions, finishing runs below 16 by
// insertion and recursing into the smaller part. The values are fixed
// lazily while that sort is replayed: a ticket not yet fixed is larger than
// every fixed one, and the pivot drawn is fixed as the next smallest. So
// every partition splits off about one client and the sort takes time
// quadratic in n, while the tickets are a permutation of the same ranks as
// the shuffled distinct case.
class Crafted {
 public:
  explicit Crafted(int n) : rank_(static_cast<std::size_t>(n) + 1, -1), at_(static_cast<std::size_t>(n) + 1) {
    for (int k = 1; k <= n; k++) at_[static_cast<std::size_t>(k)] = k;
    if (n >= 2) sort_range(1, n);
    for (int k = 1; k <= n; k++) fix(k);
  }
  // The ticket of each client, in case order.
  std::vector<std::int32_t> tickets() const {
    std::vector<std::int32_t> t;
    for (std::size_t c = 1; c < rank_.size(); c++) t.push_back(ticket_of_rank(rank_[c]));
    return t;
  }

 private:
  std::vector<int> rank_;  // per client; -1 while not fixed
  std::vector<int> at_;    // the client at each position
  int next_ = 0;
  std::mt19937 gen_{0};

  int draw(int k) { return static_cast<int>((static_cast<std::uint64_t>(k) * gen_()) >> 32); }
  void fix(int pos) {
    int& r = rank_[static_cast<std::size_t>(at_[static_cast<std::size_t>(pos)])];
    if (r < 0) r = next_++;
  }
  bool below(int pos, int pivot) const {  // a ticket not fixed is above every fixed one
    int r = rank_[static_cast<std::size_t>(at_[static_cast<std::size_t>(pos)])];
    return r >= 0 && r < pivot;
  }
  bool above(int pos, int pivot) const {
    int r = rank_[static_cast<std::size_t>(at_[static_cast<std::size_t>(pos)])];
    return r < 0 || r > pivot;
  }
  void sort_range(int L, int H) {
    while (H - L >= 16) {
      const int P = L + draw(H - L + 1);
      fix(P);
      const int pivot = rank_[static_cast<std::size_t>(at_[static_cast<std::size_t>(P)])];
      int I = L, J = H;
      do {
        while (below(I, pivot)) I++;
        while (above(J, pivot)) J--;
        if (I <= J) {
          std::swap(at_[static_cast<std::size_t>(I)], at_[static_cast<std::size_t>(J)]);
          I++;
          J--;
        }
      } while (I <= J);
      if (J - L < H - I) {
        sort_range(L, J);
        L = I;
      } else {
        sort_range(I, H);
        H = J;
      }
    }
    for (int k = L; k <= H; k++) fix(k);  // insertion sort: any order of the rest is consistent
  }
};

// TIE: every ticket held by two clients, so the fewest holders are shared by
// n / 2 numbers and the smallest of them wins; RANDOM: tickets drawn below n.
enum class Shape { DISTINCT, EQUAL, CRAFTED, TIE, RANDOM };

// Writes LOTTERY.INP, LOTTERY.OUT (accepted) and stdin (the two folder
// lines) into dir.
inline void make_case(const std::string& dir, int n, Shape shape) {
  std::mt19937 gen(7);
  std::vector<std::int32_t> tickets;
  if (shape == Shape::CRAFTED) {
    tickets = Crafted(n).tickets();
  } else if (shape == Shape::RANDOM) {
    for (int i = 0; i < n; i++) tickets.push_back(static_cast<std::int32_t>(gen() % static_cast<unsigned>(n)));
  } else {
    for (int i = 0; i < n; i++)
      tickets.push_back(shape == Shape::DISTINCT ? ticket_of_rank(i)
                        : shape == Shape::TIE    ? ticket_of_rank(i / 2)
                                                 : 1424242424);
    std::shuffle(tickets.begin(), tickets.end(), gen);
  }
  std::string inp = std::to_string(n) + " 1000 999\r\n";
  for (std::int32_t t : tickets) inp += std::to_string(t) + "\r\n";
  kittest::write_file(dir + "/LOTTERY.INP", inp);

  // The smallest ticket of those held by the fewest clients, and its holders
  // in a shuffled order.
  std::map<std::int32_t, int> holders;
  for (std::int32_t t : tickets) holders[t]++;
  std::int32_t lucky = 0;
  int fewest = n + 1;
  for (const auto& h : holders)
    if (h.second < fewest) {
      fewest = h.second;
      lucky = h.first;
    }
  std::vector<int> winners;
  for (int i = 1; i <= n; i++)
    if (tickets[static_cast<std::size_t>(i - 1)] == lucky) winners.push_back(i);
  std::shuffle(winners.begin(), winners.end(), gen);
  const long long m = static_cast<long long>(winners.size());
  std::string out = std::to_string(1000LL * n - 999LL * m) + " " + std::to_string(m) + "\r\n";
  for (std::size_t i = 0; i < winners.size(); i++) out += std::to_string(winners[i]) + (i % 10 == 9 ? "\r\n" : " ");
  out += "\r\n";
  kittest::write_file(dir + "/LOTTERY.OUT", out);
  kittest::write_file(dir + "/stdin", dir + "\r\n" + dir + "\r\n");
}

// Whether a run of the checker (or its peer) accepted: its output ends in 1.0.
inline bool accepted(const std::string& out) {
  return out.size() >= 5 && out.compare(out.size() - 5, 5, "1.0\r\n") == 0;
}

}  // namespace lotterycases
