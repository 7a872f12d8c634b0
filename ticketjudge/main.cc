#include "runtime/rterror.h"
#include "ticketjudge/checker.h"

int main() {
  rt::start();
  ticketjudge_main();
}
