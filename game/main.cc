#include "game/game.h"

int main() {
  rt::start();
  game_main();
}
