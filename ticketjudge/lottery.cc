#include "ticketjudge/lottery.h"

#include "runtime/random.h"
#include "ticketjudge/checker.h"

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

void ENTER() {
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
  const std::int32_t count = N;
  for (std::int32_t I = 1; I <= count; I++) {
    A[I] = READINT(FI);
    IOCHECK();
    READEND(FI);
    IOCHECK();
    ID[I] = I;
  }
}

namespace {

// KEY[k] is A[ID[k]] while QUICKSORT runs: the scans then read the ticket
// numbers in order instead of jumping through ID into A.
std::int32_t KEY[MAX + 1];

void exchange(std::int32_t I, std::int32_t J) {
  const std::int32_t TEMP = ID[I];
  ID[I] = ID[J];
  ID[J] = TEMP;
  const std::int32_t T = KEY[I];
  KEY[I] = KEY[J];
  KEY[J] = T;
}

// Partition around the ticket number at a random position, with both scans
// stopping at entries equal to it. The smaller part is sorted by recursion
// and the larger one by the loop, so the recursion depth stays below
// log2(H - L + 1) whatever the pivots drawn (the generator is never seeded,
// so a case could be built against its draws). Runs of fewer than 16 are
// finished by insertion.
void sort_range(std::int32_t L, std::int32_t H) {
  while (H - L >= 16) {
    const std::int32_t PIVOT = KEY[L + RANDOM(H - L + 1)];
    std::int32_t I = L, J = H;
    do {
      while (KEY[I] < PIVOT) I++;
      while (KEY[J] > PIVOT) J--;
      if (I <= J) {
        exchange(I, J);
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
  for (std::int32_t K = L + 1; K <= H; K++)
    for (std::int32_t P = K; P > L && KEY[P - 1] > KEY[P]; P--) exchange(P - 1, P);
}

}  // namespace

void QUICKSORT(std::int32_t L, std::int32_t H) {
  if (L >= H) return;
  for (std::int32_t k = L; k <= H; k++) KEY[k] = A[ID[k]];
  sort_range(L, H);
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
