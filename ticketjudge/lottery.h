// The LOTTERY case and its reference answer: the clients' tickets, their
// order by ticket number and the lucky number held by the fewest clients.
#pragma once

#include <cstdint>

#include "runtime/textfile.h"

namespace lottery {

enum : std::int32_t { MAX = 100000 };

extern const char* const INPUTFILE;  // "LOTTERY.INP"

// Indexed 1..MAX; element 0 is unused.
extern std::int32_t A[MAX + 1];   // ticket number of each client, in case order
extern std::int32_t SORTED[MAX + 1];  // the tickets of A in ascending order, by sort_tickets
extern std::int32_t N;
extern std::int32_t ALPHA;
extern std::int32_t BETA;
extern std::int32_t LUCKYNUMBER;
extern std::int32_t M;
extern std::int64_t PROFIT;
// The case file. FI is a name of the written rules, which give it two
// meanings: a text file here, a file name in game and casegen.
extern TextFile FI;

// Reads the case from FI (open for reading). A case with more than MAX
// clients is rejected right after its header: GENERR("Too many clients: %d").
void ENTER();
// ENTER, and the case refused when no answer could be judged against it:
// N <= 0, a file that ends before its N tickets, or a negative ticket (the
// first one is named).
void enter_whole();
// SORTED[L..H] becomes A[L..H] in ascending order, in linear time whatever
// the tickets (a least-significant-digit radix sort); A is left as it is.
void sort_tickets(std::int32_t L, std::int32_t H);
// The written name of the sort before SOLVE. It does nothing: SOLVE needs
// no order of the tickets (lottery.cc).
void QUICKSORT(std::int32_t L, std::int32_t H);
// M (the fewest holders of a ticket), LUCKYNUMBER (the smallest ticket held
// by M clients) and PROFIT from A[1..N], as solve_by_sorting finds them but
// without sorting: all tickets equal, or one holder in the lowest 16-bit range
// of tickets, gives the answer at once; otherwise the tickets are grouped by
// their high 16 bits in one array of 16-bit halves. For N <= 0, M = N + 1 and
// LUCKYNUMBER is left as it is.
void SOLVE();
// The same answer by sorting every ticket into SORTED and reading it in
// order: the reference that SOLVE is tested against.
void solve_by_sorting();

// The marks of the lucky-client check: NAMED holds a bit for each client
// the answer has named so far, where the original set A[J] = -1. A client
// counts as marked when its bit is set or its ticket is negative (what
// A[J] = -1 could not tell apart); A itself is left as it is, and is read
// only for the clients the answer names.
extern std::uint64_t NAMED[MAX / 64 + 1];
// Clears NAMED for a new check.
void mark_clients();
inline bool client_marked(std::int32_t J) { return ((NAMED[J >> 6] >> (J & 63)) & 1u) != 0 || A[J] < 0; }
inline bool client_lucky(std::int32_t J) { return A[J] == LUCKYNUMBER; }
inline void mark_client(std::int32_t J) { NAMED[J >> 6] |= std::uint64_t{1} << (J & 63); }

}  // namespace lottery
