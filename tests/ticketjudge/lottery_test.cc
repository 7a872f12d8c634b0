#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

#include "ticketjudge/lottery.h"

// The checker's case and reference answer, by their own names.
using namespace lottery;

namespace {

void load(const std::vector<std::int32_t>& tickets, std::int32_t alpha, std::int32_t beta) {
  N = static_cast<std::int32_t>(tickets.size());
  ALPHA = alpha;
  BETA = beta;
  LUCKYNUMBER = 0;
  M = 0;
  PROFIT = 0;
  for (std::int32_t i = 1; i <= N; i++) A[i] = tickets[static_cast<std::size_t>(i - 1)];
  // Left over from an earlier case, so that a slot the sort fails to write shows.
  for (std::int32_t i = 0; i <= MAX; i++) SORTED[i] = INT32_MIN + 12345;
}

// SORTED[1..N] holds the tickets of A[1..N], each as often, in ascending order.
void expect_sorted_tickets() {
  std::vector<std::int32_t> want(A + 1, A + 1 + std::max(N, 0));
  std::sort(want.begin(), want.end());
  for (std::int32_t k = 1; k <= N; k++)
    ASSERT_EQ(SORTED[k], want[static_cast<std::size_t>(k - 1)]) << "at position " << k;
}

std::vector<std::int32_t> iota_tickets(std::int32_t n, std::int32_t first, std::int32_t step) {
  std::vector<std::int32_t> v;
  for (std::int32_t i = 0; i < n; i++) v.push_back(first + i * step);
  return v;
}

struct SolveCase {
  const char* what;
  std::vector<std::int32_t> tickets;
  std::int32_t alpha, beta;
  std::int32_t lucky, m;
  std::int64_t profit;
};

TEST(Solve, ReferenceAnswer) {
  const std::vector<std::int32_t> all_equal(100000, 7);
  const std::vector<SolveCase> cases = {
      {"three groups of two: smallest wins", {5, 3, 5, 3, 7, 7}, 10, 5, 3, 2, 50},
      {"smallest of the fewest", {9, 4, 4, 2, 9, 2, 9, 8, 8}, 1, 1, 2, 2, 7},
      {"fewest beats smaller", {1, 1, 6, 1, 3, 3}, 1, 1, 6, 1, 5},
      {"all equal", {9, 9, 9, 9}, 3, 2, 9, 4, 4},
      {"all distinct", {8, 3, 6, 1, 2147483647, 0}, 4, 3, 0, 1, 21},
      {"one client", {42}, 10, 5, 42, 1, 5},
      {"negative tickets sort first", {3, -5, 3}, 1, 1, -5, 1, 2},
      {"-1 sorts before 5 (signed order)", {5, -1, 5}, 1, 1, -1, 1, 2},
      {"extreme tickets in signed order", {INT32_MAX, 0, INT32_MIN, INT32_MAX, 0}, 1, 1, INT32_MIN, 1, 4},
      {"negative amounts", {1, 1, 2}, -5, -7, 2, 1, -8},
      {"100000 equal tickets, extreme amounts", all_equal, INT32_MIN, INT32_MAX, 7, 100000,
       -214748364800000LL - 214748364700000LL},
      {"100000 distinct tickets, 64-bit profit", iota_tickets(100000, 100000, -1), 2147483647, 1, 1, 1,
       214748364699999LL},
  };
  for (const SolveCase& c : cases) {
    SCOPED_TRACE(c.what);
    load(c.tickets, c.alpha, c.beta);
    QUICKSORT(1, N);
    SOLVE();
    EXPECT_EQ(LUCKYNUMBER, c.lucky);
    EXPECT_EQ(M, c.m);
    EXPECT_EQ(PROFIT, c.profit);
    load(c.tickets, c.alpha, c.beta);
    solve_by_sorting();
    expect_sorted_tickets();
    EXPECT_EQ(LUCKYNUMBER, c.lucky);
    EXPECT_EQ(M, c.m);
    EXPECT_EQ(PROFIT, c.profit);
  }
}

// SOLVE finds the answer without sorting where it can; on every shape, the
// answer of the sorting path. The shapes put the lowest 16-bit range of
// tickets in each state: a ticket held once there (at its start, its end, or
// beside a smaller ticket held twice), none held once there while one is
// held once above it, negative tickets, the extremes, and the groups of
// the general case from the smallest ticket's to the largest's.
TEST(Solve, SameAnswerAsSorting) {
  std::vector<std::vector<std::int32_t>> shapes = {
      {1, 1, 2},
      {2, 1, 1},
      {0, 0, 65535, 70000, 70000},
      {0, 0, 65536},
      {65535, 65535, 65536, 65536, 200000},
      {-1, -1, 0},
      {-65536, -65536, -65537, 5},
      {INT32_MIN, INT32_MIN, INT32_MAX},
      {INT32_MAX, INT32_MAX, INT32_MAX - 1},
      {7, 7, 7, 8, 8, 8, 9, 9},
      {3, 3, 3, 3, 1000000000, 1000000000, 1000000001},
      // Groups counted from the smallest ticket's to the largest's: a tie
      // that starts above group 0, the answer in the last group.
      {999999999, 999999999, 1000200000, 1000200000, 1000200001, 1000200001},
      {5, 5, 5, 1000200000, 1000200000},
      {-1000200000, -1000200000, -5, -5, -5},
  };
  // A ticket held by more clients than a 16-bit count holds, beside a tie.
  std::vector<std::int32_t> crowded(65537, 5);
  crowded.insert(crowded.end(), {6, 6, 7, 7});
  shapes.push_back(crowded);
  std::uint32_t x = 99;
  for (std::int32_t n : {2, 100, std::int32_t{MAX}}) {
    for (std::int32_t spread : {2, 3, n, 1 << 20, 0}) {
      std::vector<std::int32_t> t;
      for (std::int32_t i = 0; i < n; i++) {
        x = x * 1103515245u + 12345u;
        t.push_back(spread == 0 ? static_cast<std::int32_t>(x) : static_cast<std::int32_t>(x % spread) - spread / 3);
      }
      shapes.push_back(t);
      // Every ticket held twice: a tie on the fewest holders.
      std::vector<std::int32_t> twice(t.begin(), t.begin() + n / 2);
      twice.insert(twice.end(), t.begin(), t.begin() + n / 2);
      shapes.push_back(twice);
    }
  }
  for (const auto& s : shapes) {
    load(s, 3, 2);
    solve_by_sorting();
    const std::int32_t lucky = LUCKYNUMBER, m = M;
    const std::int64_t profit = PROFIT;
    load(s, 3, 2);
    QUICKSORT(1, N);
    SOLVE();
    ASSERT_EQ(LUCKYNUMBER, lucky) << "N = " << N << ", first ticket " << (N > 0 ? A[1] : 0);
    ASSERT_EQ(M, m);
    ASSERT_EQ(PROFIT, profit);
  }
  // N <= 0 on both paths: M = N + 1, the lucky number left as it was.
  for (std::int32_t n : {0, -3, INT32_MIN}) {
    load({}, 10, 5);
    N = n;
    LUCKYNUMBER = 77;
    SOLVE();
    EXPECT_EQ(LUCKYNUMBER, 77);
    EXPECT_EQ(M, n + 1);
  }
}

TEST(Solve, NoClients) {
  // N = 0: one winner is expected and nobody holds a ticket.
  load({}, 10, 5);
  QUICKSORT(1, N);
  SOLVE();
  EXPECT_EQ(M, 1);
  EXPECT_EQ(LUCKYNUMBER, 0);
  EXPECT_EQ(PROFIT, -5);

  // A negative N behaves alike, with M = N + 1.
  load({}, 10, 5);
  N = -3;
  QUICKSORT(1, N);
  SOLVE();
  EXPECT_EQ(M, -2);
  EXPECT_EQ(LUCKYNUMBER, 0);
  EXPECT_EQ(PROFIT, -30 + 10);

  load({}, 3, 2);
  N = INT32_MIN;
  SOLVE();
  EXPECT_EQ(M, INT32_MIN + 1);
  EXPECT_EQ(PROFIT, 3LL * INT32_MIN - 2LL * (INT32_MIN + 1));
}

TEST(SortTickets, OrdersEveryShapeOfFullSize) {
  std::vector<std::vector<std::int32_t>> shapes;
  shapes.push_back(iota_tickets(MAX, 0, 1));
  shapes.push_back(iota_tickets(MAX, MAX, -1));
  // Tickets that differ in one, two or all three 11-bit digits, so that the
  // sort makes every number of passes; the top digit holds the sign.
  std::vector<std::int32_t> organ, saw, two_values, lcg, signed_lcg, top_digit;
  std::uint32_t x = 12345;
  for (std::int32_t i = 0; i < MAX; i++) {
    organ.push_back(i < MAX / 2 ? i : MAX - i);
    saw.push_back(i % 17);
    two_values.push_back(i % 2 == 0 ? 0 : 2147483647);
    x = x * 1103515245u + 12345u;
    lcg.push_back(static_cast<std::int32_t>(x >> 1));
    signed_lcg.push_back(static_cast<std::int32_t>(x));
    top_digit.push_back(static_cast<std::int32_t>((x >> 22) << 22));
  }
  shapes.push_back(organ);
  shapes.push_back(saw);
  shapes.push_back(two_values);
  shapes.push_back(lcg);
  shapes.push_back(signed_lcg);
  shapes.push_back(top_digit);
  for (const auto& s : shapes) {
    load(s, 1, 1);
    sort_tickets(1, N);
    expect_sorted_tickets();
    // A stays in client order: the lucky-client check reads it.
    for (std::int32_t i = 1; i <= N; i++) ASSERT_EQ(A[i], s[static_cast<std::size_t>(i - 1)]);
  }
}

}  // namespace
