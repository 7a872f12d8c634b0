// Pseudo-random integers: one MT19937 generator per process.
//
// The generator seeds itself from RANDSEED at its first draw and again at any
// draw where RANDSEED differs from OLDRANDSEED; each time it replaces RANDSEED
// by its bitwise complement and sets OLDRANDSEED to the same value, so that
// assigning a seed again restarts the same sequence.
#pragma once

#include <cstdint>

extern std::uint32_t RANDSEED;     // 0 at start
extern std::uint32_t OLDRANDSEED;  // 0 at start

namespace rt {
namespace detail {
// The generator's outputs, for RANDOM's inline draw only: the outputs of the
// current state, tempered, and the index of the next one (MT_N: none left,
// or not seeded yet). Programs draw in bulk through a DrawRun.
constexpr int MT_N = 624;
extern std::uint32_t mt_output[MT_N];
extern int mt_index;
}  // namespace detail

// random_next32 when it must seed or refill first.
std::uint32_t random_refill_next32();
// The next raw 32-bit output of the generator (seeding as RANDOM does). A
// seeding is due only while mt_index is MT_N or RANDSEED was assigned, so
// the common draw is one load.
inline std::uint32_t random_next32() {
  if (detail::mt_index < detail::MT_N && RANDSEED == OLDRANDSEED) return detail::mt_output[detail::mt_index++];
  return random_refill_next32();
}

// A block of draws for a loop that draws many numbers in a row: the raw
// outputs that the next `size` calls of random_next32 would give, in order,
// at at[0..size). Taking at[0..used) and then end_draw_run(used) is exactly
// `used` draws: the next draw after it gives at[used].
struct DrawRun {
  const std::uint32_t* at;
  int size;
};
// The outputs the generator holds: false (and an empty run) when a seeding is
// due (RANDSEED assigned, or no draw yet) or none is left, for the next draw
// to seed or refill; it never does either itself.
inline bool open_draw_run(DrawRun* r) {
  if (detail::mt_index >= detail::MT_N || RANDSEED != OLDRANDSEED) {
    r->at = nullptr;
    r->size = 0;
    return false;
  }
  r->at = detail::mt_output + detail::mt_index;
  r->size = detail::MT_N - detail::mt_index;
  return true;
}
// Takes the first `used` outputs of the run last opened, used <= its size.
inline void end_draw_run(int used) { detail::mt_index += used; }
// RANDOM(n) of the raw output `raw`, for 0 < span = n <= 2^31 - 1: 0..n-1.
inline std::uint32_t draw_below(std::uint64_t span, std::uint32_t raw) {
  return static_cast<std::uint32_t>((span * raw) >> 32);
}
}  // namespace rt

// n > 0: 0..n-1; n = 0: 0; n < 0: the high half of (n + 1) * x.
inline std::int32_t RANDOM(std::int32_t n) {
  const std::int64_t scale = n >= 0 ? n : static_cast<std::int64_t>(n) + 1;
  // The high 32 bits of the 64-bit product: floor division by 2^32.
  return static_cast<std::int32_t>((scale * static_cast<std::int64_t>(rt::random_next32())) >> 32);
}
// RANDSEED = milliseconds since the system started.
void RANDOMIZE();
