// GAME inputs for the benchmarks.
#pragma once

#include <random>
#include <string>

#include "tests/support/files.h"

namespace gamecases {

// Writes to path a batch of `games` games, each of four counts 1..8 drawn
// from a fixed seed, so that every run and every benchmark sees the same.
inline void make_games(const std::string& path, long games) {
  std::mt19937 gen(1);
  std::string inp = std::to_string(games) + "\r\n";
  inp.reserve(static_cast<std::size_t>(games) * 10 + 16);
  for (long i = 0; i < games; i++) {
    for (int k = 0; k < 4; k++) {
      inp += static_cast<char>('1' + (gen() >> 29));
      inp += ' ';
    }
    inp += "\r\n";
  }
  kittest::write_file(path, inp);
}

}  // namespace gamecases
