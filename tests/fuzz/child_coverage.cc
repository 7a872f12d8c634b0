// Coverage of the child processes for libFuzzer. A program ends through
// _exit, and the targets that run programs in children are linked with
// --wrap=_exit: a child's exit first copies the coverage counters to memory
// shared with the fuzzer, which folds them into its own once the child has
// ended. Without this, libFuzzer would see only the coverage of the harness
// and its model, not of the program under test.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tests/fuzz/child_coverage.h"

extern "C" {
// The compiler's per-edge counters, one section that the linker delimits.
extern std::uint8_t __start___sancov_cntrs[] __attribute__((weak));
extern std::uint8_t __stop___sancov_cntrs[] __attribute__((weak));
[[noreturn]] void __real__exit(int status);
[[noreturn]] void __wrap__exit(int status);
}

namespace {

std::uint8_t* g_shared = nullptr;
bool g_in_child = false;

std::size_t counters_size() {
  if (!__start___sancov_cntrs || !__stop___sancov_cntrs) return 0;
  return static_cast<std::size_t>(__stop___sancov_cntrs - __start___sancov_cntrs);
}

void coverage_in_child() {
  if (!g_shared && counters_size() == 0) return;
  g_in_child = true;
}

void coverage_before_fork() {
  if (g_shared || counters_size() == 0) return;
  void* p = mmap(nullptr, counters_size(), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) std::abort();
  g_shared = static_cast<std::uint8_t*>(p);
}

// The child's counters started from the fuzzer's at the fork, so the larger
// of the two is the count of the whole input.
void coverage_after_child() {
  if (!g_shared) return;
  for (std::size_t i = 0; i < counters_size(); i++) {
    if (g_shared[i] > __start___sancov_cntrs[i]) __start___sancov_cntrs[i] = g_shared[i];
    g_shared[i] = 0;
  }
}

}  // namespace

void __wrap__exit(int status) {
  if (g_in_child && g_shared) std::memcpy(g_shared, __start___sancov_cntrs, counters_size());
  __real__exit(status);
}

namespace fuzzchild {

kittest::RunResult run_covered(const std::string& cwd, const std::string& stdin_path,
                               const std::function<int()>& body) {
  kittest::RunOptions opts;
  opts.cwd = cwd;
  opts.stdin_path = stdin_path;
  opts.timeout_ms = 10000;
  opts.in_child = coverage_in_child;
  coverage_before_fork();
  kittest::RunResult r = kittest::run_child(opts, body);
  coverage_after_child();
  std::fwrite(r.err.data(), 1, r.err.size(), stderr);
  return r;
}

}  // namespace fuzzchild
