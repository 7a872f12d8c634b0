/*
 * Starts the runtime first, then hands the arguments to a program that never returns.
 */
#include <string>
#include <vector>

#include "runtime/args.h"
#include "runtime/start.h"
#include "ticketgen/ticketgen.h"

int kit_main(const std::vector<std::u16string>& args) {
  rt::start();
  ticketgen_program(args);
}
