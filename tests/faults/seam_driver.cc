// A program of the kit with one platform call replaced, for the fault cases
// that no surroundings can produce: the same main body as the real program,
// started with KIT_FAULT naming the replacement.
//   read-eio:NAME  every read of the file whose path ends in /NAME fails (EIO)
//   open-emfile    every open fails: no descriptor left (EMFILE)
#include <errno.h>
#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "runtime/start.h"
#include "runtime/platform.h"
#include "runtime/rterror.h"
#if defined(SEAM_GAME)
#include "game/game.h"
#define MAIN_BODY game_main
#elif defined(SEAM_CASEGEN)
#include "casegen/casegen.h"
#define MAIN_BODY casegen_main
#else
#include "ticketjudge/forms.h"
#define MAIN_BODY() ticketjudge_program(Args(), Starter::TICKETJUDGE)
#endif

namespace {

std::string g_failing_suffix;

bool names_failing_file(int fd) {
  char link[64], target[4096];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  ssize_t len = readlink(link, target, sizeof target);
  if (len <= 0) return false;
  std::string path(target, static_cast<std::size_t>(len));
  return path.size() >= g_failing_suffix.size() &&
         path.compare(path.size() - g_failing_suffix.size(), g_failing_suffix.size(), g_failing_suffix) == 0;
}

ssize_t read_eio(int fd, void* buf, size_t n) {
  if (names_failing_file(fd)) {
    errno = EIO;
    return -1;
  }
  return read(fd, buf, n);
}

int open_emfile(const char*, int, mode_t) {
  errno = EMFILE;
  return -1;
}

}  // namespace

int main() {
  const char* fault = std::getenv("KIT_FAULT");
  std::string f = fault ? fault : "";
  if (f.compare(0, 9, "read-eio:") == 0) {
    g_failing_suffix = "/" + f.substr(9);
    plat::set_syscall("read", reinterpret_cast<plat::SyscallPtr>(&read_eio));
  } else if (f == "open-emfile") {
    plat::set_syscall("open", reinterpret_cast<plat::SyscallPtr>(&open_emfile));
  } else {
    std::fprintf(stderr, "seam driver: unknown KIT_FAULT '%s'\n", f.c_str());
    return 125;
  }
  rt::start();
  MAIN_BODY();
}
