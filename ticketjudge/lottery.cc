#include "ticketjudge/lottery.h"

#include "ticketjudge/failures.h"
#include "runtime/textread.h"

const char* const INPUTFILE = "LOTTERY.INP";

std::int32_t A[MAX + 1];
std::int32_t ID[MAX + 1];
std::int32_t N;
std::int32_t ALPHA;
std::int32_t BETA;
std::int32_t LUCKYNUMBER;
std::int32_t M;
std::int64_t PROFIT;
TextFile FI;

namespace {

// The case's header and tickets. `whole`: also refuse a case against which no
// answer could be judged (N <= 0, or a file that ends before its N tickets).
void enter_case(bool whole) {
  N = READINT(FI);
  IOCHECK();
  ALPHA = READINT(FI);
  IOCHECK();
  BETA = READINT(FI);
  IOCHECK();
  SKIPLINE(FI);
  IOCHECK();
  // The arrays hold MAX clients; a larger case is refused before any ticket is read.
  if (N > MAX) GENERR("Too many clients: %d", {N});
  if (whole && N <= 0) GENERR("N is %d, so no answer could be accepted", {N});
  const std::int32_t count = N;
  for (std::int32_t I = 1; I <= count; I++) {
    if (whole) {
      const bool ended = SEEKEOF(FI);
      IOCHECK();
      if (ended) GENERR("the file ends after %d of its %d tickets", {I - 1, N});
    }
    A[I] = READINT(FI);
    IOCHECK();
    READEND(FI);
    IOCHECK();
    ID[I] = I;
  }
}

}  // namespace

void ENTER() { enter_case(false); }

void ENTERWHOLE() { enter_case(true); }

namespace {

// QUICKSORT orders the clients by ticket number with a least-significant-
// digit radix sort of (ticket, client) pairs: three stable passes of 11 bits
// over the ticket number with its sign bit flipped, so that negative tickets
// come first. Its cost is linear whatever the tickets, so no case can be
// built against it; a pass in which every ticket has the same digit (all
// tickets equal, or all small) is skipped. The order of clients within equal
// tickets is not observable: SOLVE reads only the ticket values in order.
enum { DIGIT_BITS = 11, DIGIT_COUNT = 3, BUCKETS = 1 << DIGIT_BITS };

std::uint64_t PAIRS[MAX + 1];
std::uint64_t SPARE[MAX + 1];
std::uint32_t HISTOGRAM[DIGIT_COUNT][BUCKETS];

std::uint32_t digit_of(std::uint64_t pair, int d) {
  return static_cast<std::uint32_t>(pair >> (32 + DIGIT_BITS * d)) & (BUCKETS - 1);
}

}  // namespace

void QUICKSORT(std::int32_t L, std::int32_t H) {
  if (L >= H) return;
  const std::size_t count = static_cast<std::size_t>(H - L) + 1;
  for (auto& h : HISTOGRAM)
    for (std::uint32_t& b : h) b = 0;
  for (std::size_t k = 0; k < count; k++) {
    const std::int32_t client = ID[L + static_cast<std::int32_t>(k)];
    const std::uint32_t key = static_cast<std::uint32_t>(A[client]) ^ 0x80000000u;
    const std::uint64_t pair = static_cast<std::uint64_t>(key) << 32 | static_cast<std::uint32_t>(client);
    PAIRS[k] = pair;
    for (int d = 0; d < DIGIT_COUNT; d++) HISTOGRAM[d][digit_of(pair, d)]++;
  }
  std::uint64_t* from = PAIRS;
  std::uint64_t* to = SPARE;
  for (int d = 0; d < DIGIT_COUNT; d++) {
    std::uint32_t* h = HISTOGRAM[d];
    if (h[digit_of(from[0], d)] == count) continue;  // one digit for all: nothing moves
    std::uint32_t at = 0;
    for (std::uint32_t b = 0; b < BUCKETS; b++) {
      const std::uint32_t n = h[b];
      h[b] = at;
      at += n;
    }
    for (std::size_t k = 0; k < count; k++) to[h[digit_of(from[k], d)]++] = from[k];
    std::uint64_t* t = from;
    from = to;
    to = t;
  }
  for (std::size_t k = 0; k < count; k++) ID[L + static_cast<std::int32_t>(k)] = static_cast<std::int32_t>(from[k]);
}

void SOLVE() {
  M = N + 1;
  std::int32_t J = 0;
  for (std::int32_t I = 1; I <= N; I++) {
    if (I == N || A[ID[I + 1]] != A[ID[I]]) {
      if (I - J < M) {
        M = I - J;
        LUCKYNUMBER = A[ID[I]];
      }
      J = I;
    }
  }
  PROFIT = static_cast<std::int64_t>(ALPHA) * N - static_cast<std::int64_t>(BETA) * M;
}

std::uint64_t MARKED[MAX / 64 + 1];
std::uint64_t LUCKY[MAX / 64 + 1];

void mark_clients() {
  for (std::uint64_t& w : MARKED) w = 0;
  for (std::uint64_t& w : LUCKY) w = 0;
  for (std::int32_t J = 1; J <= N; J++) {
    MARKED[J >> 6] |= static_cast<std::uint64_t>(A[J] < 0) << (J & 63);
    LUCKY[J >> 6] |= static_cast<std::uint64_t>(A[J] == LUCKYNUMBER) << (J & 63);
  }
}
