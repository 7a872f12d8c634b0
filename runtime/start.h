// Start-up of every program.
#pragma once

namespace rt {

// Before the main body: platform, INPUT, OUTPUT, processor-fault handlers.
void start();

}  // namespace rt
