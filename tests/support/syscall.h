// Replacing one system call of the platform layer for a scope.
#pragma once

#include "runtime/platform.h"

namespace kittest {

// While it lives, the call `name` is `fn`; then the call that was in use
// before is put back. previous() is that call, for a replacement that hands
// on to it.
class ScopedSyscall {
 public:
  template <typename Fn>
  ScopedSyscall(const char* name, Fn* fn) : name_(name), previous_(plat::get_syscall(name)) {
    set_ = plat::set_syscall(name, reinterpret_cast<plat::SyscallPtr>(fn));
  }
  ~ScopedSyscall() { plat::set_syscall(name_, previous_); }
  ScopedSyscall(const ScopedSyscall&) = delete;
  ScopedSyscall& operator=(const ScopedSyscall&) = delete;

  // False when the platform has no call of that name.
  bool set() const { return set_; }
  template <typename Fn>
  Fn* previous() const {
    return reinterpret_cast<Fn*>(previous_);
  }

 private:
  const char* name_;
  plat::SyscallPtr previous_;
  bool set_ = false;
};

}  // namespace kittest
