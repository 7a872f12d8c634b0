// casegen: asks for a number of games and writes a random "game.inp" with that
// many games, every count drawn from 1..8.
#pragma once

// The main body; needs rt::start(), ends with HALT(0) or a stop.
[[noreturn]] void casegen_main();

namespace casegen_seam {
// Test seam: when set, called right after RANDOMIZE, so that a test can put a
// fixed seed into RANDSEED. The program never sets it; nothing outside the
// process (no argument, no environment variable) can reach it.
extern void (*after_randomize)();
}  // namespace casegen_seam
