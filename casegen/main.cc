/*
 * Starts the runtime, then hands the arguments to casegen_program, which never returns.
 */
#include "casegen/casegen.h"
#include "runtime/start.h"
#include "runtime/rterror.h"

int main(int argc, char** argv) {
  rt::start();
  casegen_program(argc, argv);
}
