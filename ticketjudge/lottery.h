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
extern std::int32_t SORTED[MAX + 1];  // the tickets of A in ascending order, by QUICKSORT
extern std::int32_t N;
extern std::int32_t ALPHA;
extern std::int32_t BETA;
extern std::int32_t LUCKYNUMBER;
extern std::int32_t M;
extern std::int64_t PROFIT;
extern TextFile FI;

// Reads the case from FI (open for reading). A case with more than MAX
// clients is rejected right after its header: GENERR("Too many clients: %d").
void ENTER();
// ENTER, and the case refused when no answer could be judged against it:
// N <= 0, or a file that ends before its N tickets.
void ENTERWHOLE();
// SORTED[L..H] becomes A[L..H] in ascending order, in linear time whatever
// the tickets; A is left as it is.
void QUICKSORT(std::int32_t L, std::int32_t H);
// M, LUCKYNUMBER and PROFIT from SORTED[1..N].
void SOLVE();

// The marks of the lucky-client check, kept in two bitmaps of the clients
// instead of A: MARKED holds the clients whose A entry is negative (named
// already, or a negative ticket) and LUCKY those holding LUCKYNUMBER. The
// 25 KB stay in the cache where A, looked up in the order the answer names
// the clients, would miss on nearly every one. Setting a MARKED bit stands
// for A[J] = -1, which nothing reads afterwards.
extern std::uint64_t MARKED[MAX / 64 + 1];
extern std::uint64_t LUCKY[MAX / 64 + 1];
// Both bitmaps from A[1..N] and LUCKYNUMBER (N at most MAX: ENTER refuses more).
void mark_clients();
inline bool client_marked(std::int32_t J) { return (MARKED[J >> 6] >> (J & 63)) & 1u; }
inline bool client_lucky(std::int32_t J) { return (LUCKY[J >> 6] >> (J & 63)) & 1u; }
inline void mark_client(std::int32_t J) { MARKED[J >> 6] |= std::uint64_t{1} << (J & 63); }

}  // namespace lottery
