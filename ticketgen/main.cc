#include "runtime/args.h"
#include "runtime/start.h"
#include "ticketgen/ticketgen.h"

#ifdef _WIN32
int wmain(int argc, wchar_t** argv) {
#else
int main(int argc, char** argv) {
#endif
  rt::start();
  ticketgen_program(rt::wide_arguments(argc, argv));
}
