// Provisional: no call chain and no fault handlers yet.
#include "runtime/faults.h"

namespace plat {

std::uintptr_t image_offset(std::uintptr_t addr) { return addr; }

bool read_frame(std::uintptr_t, std::uintptr_t*, std::uintptr_t*) { return false; }

void install_fault_handlers(FaultHandler) {}

}  // namespace plat
