#include "casegen/casegen.h"
#include "runtime/rterror.h"

int main() {
  rt::start();
  casegen_main();
}
