// The yardstick of game's start-up: a statically linked program that only
// opens game.inp and creates game.out, as game does before it reads a
// game, and exits.
#include <fcntl.h>
#include <unistd.h>

int main() {
  const int in = open("game.inp", O_RDONLY);
  const int out = open("game.out", O_WRONLY | O_CREAT | O_TRUNC, 0644);
  return in >= 0 && out >= 0 && close(in) == 0 && close(out) == 0 ? 0 : 1;
}
