// MT19937 with its published 32-bit parameters.
#include "runtime/random.h"

#include "runtime/platform.h"

std::uint32_t RANDSEED = 0;
std::uint32_t OLDRANDSEED = 0;

namespace rt {
namespace detail {
std::uint32_t mt_output[MT_N];
int mt_index = MT_N;
}  // namespace detail
}  // namespace rt

namespace {

using rt::detail::MT_N;
using rt::detail::mt_index;
using rt::detail::mt_output;
const int MT_M = 397;
const std::uint32_t MATRIX_A = 0x9908B0DFu;
const std::uint32_t UPPER_MASK = 0x80000000u;
const std::uint32_t LOWER_MASK = 0x7FFFFFFFu;

std::uint32_t g_state[MT_N];
bool g_seeded = false;

void seed(std::uint32_t s) {
  g_state[0] = s;
  for (int i = 1; i < MT_N; i++)
    g_state[i] = 1812433253u * (g_state[i - 1] ^ (g_state[i - 1] >> 30)) + static_cast<std::uint32_t>(i);
  mt_index = MT_N;
}

// Word i of the next state from words i, i + 1 and i + MT_M (indices modulo
// MT_N; the last one already renewed where it wrapped round).
inline std::uint32_t twist(std::uint32_t si, std::uint32_t si1, std::uint32_t sm) {
  const std::uint32_t y = (si & UPPER_MASK) | (si1 & LOWER_MASK);
  return sm ^ (y >> 1) ^ ((0u - (y & 1u)) & MATRIX_A);
}

std::uint32_t temper(std::uint32_t y) {
  y ^= y >> 11;
  y ^= (y << 7) & 0x9D2C5680u;
  y ^= (y << 15) & 0xEFC60000u;
  y ^= y >> 18;
  return y;
}

// The refill in three runs, so that no index needs a remainder, and the
// tempering of all 624 outputs in one loop that the compiler vectorises;
// a draw is then one load.
void generate() {
  int i = 0;
  for (; i < MT_N - MT_M; i++) g_state[i] = twist(g_state[i], g_state[i + 1], g_state[i + MT_M]);
  for (; i < MT_N - 1; i++) g_state[i] = twist(g_state[i], g_state[i + 1], g_state[i + MT_M - MT_N]);
  g_state[MT_N - 1] = twist(g_state[MT_N - 1], g_state[0], g_state[MT_M - 1]);
  for (int k = 0; k < MT_N; k++) mt_output[k] = temper(g_state[k]);
  mt_index = 0;
}

}  // namespace

namespace rt {

std::uint32_t random_refill_next32() {
  if (!g_seeded || RANDSEED != OLDRANDSEED) {
    seed(RANDSEED);
    RANDSEED = ~RANDSEED;
    OLDRANDSEED = RANDSEED;
    g_seeded = true;
  }
  if (mt_index >= MT_N) generate();
  return mt_output[mt_index++];
}

}  // namespace rt

void RANDOMIZE() { RANDSEED = plat::tick_ms(); }
