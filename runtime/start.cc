/*
 * Brings up the platform layer first, because textfile_init then asks it for the standard handles.
 */
#include "runtime/start.h"

#include "runtime/faults.h"
#include "runtime/platform.h"
#include "runtime/rterror.h"
#include "runtime/textfile.h"

namespace rt {

void start() {
  plat::init();
  textfile_init();
  plat::install_fault_handlers(on_processor_fault);
}

}  // namespace rt
