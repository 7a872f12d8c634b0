// The checker's failure objects: every run-time error of the checker and
// every rejection of an answer becomes one of these instead of a stop.
//
// Failures are thrown by pointer (`throw Exception*`), so that the one
// out-of-memory object can be raised again as the same object and so that a
// handler decides whether the object dies: a handler catches `Exception*`
// (an `EInOutError*` converts to it) and ends with drop_failure(), which
// deletes every object except the out-of-memory one.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/textfile.h"

class Exception {
 public:
  explicit Exception(std::string message) : Message(std::move(message)) {}
  virtual ~Exception() = default;
  Exception(const Exception&) = delete;
  Exception& operator=(const Exception&) = delete;

  virtual const char* class_name() const { return "Exception"; }

  std::string Message;
  // Set when the object stands for a run-time error (a failed file operation
  // or an exhausted memory) rather than a rejection raised by GENERR.
  bool run_time_error = false;

  // Where the object was raised and the return locations above that place,
  // innermost first; raw code addresses, shown as image offsets.
  enum { MAX_RETURNS = 16 };
  std::uintptr_t raise_location = 0;
  std::uintptr_t returns[MAX_RETURNS] = {};
  int return_count = 0;
};

class EInOutError : public Exception {
 public:
  EInOutError(std::string message, std::int32_t code) : Exception(std::move(message)), ErrorCode(code) {}
  const char* class_name() const override { return "EInOutError"; }

  std::int32_t ErrorCode;
};

// Makes the out-of-memory object (in static storage, so that making it needs
// no heap) and installs the error hook. Once, before the main body; calling
// it again only reinstalls the hook.
void install_failure_layer();

// The one out-of-memory object; valid after install_failure_layer().
Exception* out_of_memory_failure();

// The object a run-time error code becomes; never throws (an allocation that
// fails gives the out-of-memory object). The caller raises it.
Exception* failure_for_code(std::uint16_t code);

// Record the raise location and the return locations found by walking the
// frame records from `frame` (the frame of the routine that raised), then
// throw the object.
[[noreturn]] void raise_failure(Exception* e, std::uintptr_t location, std::uintptr_t frame);

// Raise the out-of-memory object at the caller's location.
[[noreturn]] void raise_out_of_memory();

// End of a handler: destroy the object unless it is the out-of-memory one.
void drop_failure(Exception* e);

// The last-chance report of an object that no handler took.
std::string last_chance_text(const Exception& e);

// Write the last-chance report to OUTPUT without checks, then end the
// process through the exit sequence with status 217, whatever the writes do.
[[noreturn]] void unhandled_failure(const Exception* e);
