// Provisional: the error hook and exit sequence without the stop report.
#include "runtime/rterror.h"

#include "runtime/faults.h"
#include "runtime/platform.h"
#include "runtime/textfile.h"

namespace {
rt::ErrorHook g_hook = nullptr;
std::uint32_t g_exit_status = 0;
}  // namespace

namespace rt {

void start() {
  plat::init();
  textfile_init();
}

void set_error_hook(ErrorHook hook) { g_hook = hook; }

void raise_error(std::uint16_t code, std::uintptr_t location, std::uintptr_t frame) {
  if (g_hook) g_hook(code, location, frame);
  HANDLEERROR(code, location, frame);
}

}  // namespace rt

void HANDLEERROR(std::uint16_t code, std::uintptr_t, std::uintptr_t) { HALT(code); }

void HALT(std::uint32_t code) {
  g_exit_status = code;
  rt::flush_output(OUTPUT);
  plat::exit_process(g_exit_status);
}

__attribute__((noinline)) void RANGEERROR() {
  rt::raise_error(RTE_RANGE_CHECK, reinterpret_cast<std::uintptr_t>(__builtin_return_address(0)),
                  reinterpret_cast<std::uintptr_t>(__builtin_frame_address(1)));
}

__attribute__((noinline)) void OVERFLOW() {
  rt::raise_error(RTE_OVERFLOW, reinterpret_cast<std::uintptr_t>(__builtin_return_address(0)),
                  reinterpret_cast<std::uintptr_t>(__builtin_frame_address(1)));
}
