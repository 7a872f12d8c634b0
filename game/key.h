// The key of a GAME position, X = A*1000 + B*100 + C*10 + D: the index of
// the solver's memo, and the bound that casegen draws its games within.
#pragma once

#include <cstdint>

#include "runtime/rterror.h"

// The largest key the solver accepts.
constexpr std::int32_t MAXTT = 9000;

// The key, each product and sum checked for overflow (run-time error 215),
// in the order the solver computes it.
[[gnu::always_inline]] inline std::int32_t checked_key(std::int32_t A, std::int32_t B, std::int32_t C,
                                                       std::int32_t D) {
  std::int32_t X = rt::checked_mul(A, 1000);
  X = rt::checked_add(X, rt::checked_mul(B, 100));
  X = rt::checked_add(X, rt::checked_mul(C, 10));
  return rt::checked_add(X, D);
}
