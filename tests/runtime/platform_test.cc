// The POSIX platform layer: the I/O codes of refused opens, reads and writes
// produced for real, exclusive use, fault injection through the system call
// table, the working folder and the clock.
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "runtime/platform.h"
#include "runtime/random.h"
#include "runtime/rterror.h"
#include "runtime/textfile.h"
#include "tests/support/child.h"
#include "tests/support/files.h"
#include "tests/support/process.h"
#include "tests/support/syscall.h"
#include "tests/support/textsizes.h"
#include "runtime/textread.h"
#include "runtime/textwrite.h"

#ifdef KIT_SANITIZE
#include <sanitizer/common_interface_defs.h>
#endif

namespace {

// Exercises the text file routines and the plat functions on real files, devices, sockets and
// child processes, and replaces entries of the system call table where a failure has to be forced.
// IORESULT hands over the pending code and clears it, so a test reads it once, right after the
// operation it checks, and TearDown drops what is left before the next test. Table entries and the
// working folder belong to the whole process, so tests that change them put them back. Work that
// lowers limits, drops privileges or ends the process runs in a child, whose exit status carries
// the result.
class Platform : public ::testing::Test {
 protected:
  void TearDown() override { IORESULT(); }

  // The code that opening `name` leaves, for reading or for writing.
  static std::uint16_t open_code(const std::string& name, bool for_output) {
    TextFile f;
    ASSIGN(f, name);
    if (for_output) REWRITE(f); else RESET(f);
    // The code is taken before CLOSE, so that it is the one the open left; the second IORESULT
    // only discards whatever closing adds.
    std::uint16_t code = IORESULT();
    if (f.state != FileState::CLOSED) CLOSE(f);
    IORESULT();
    return code;
  }

  kittest::TempDir dir_;
};

// A socket bound at `path`, closed when the test ends.
struct BoundSocket {
  int fd;
  // bind creates the name in the file system. The destructor closes only the descriptor, so the
  // name stays until the folder holding it is removed.
  explicit BoundSocket(const std::string& path) : fd(socket(AF_UNIX, SOCK_STREAM, 0)) {
    struct sockaddr_un a = {};
    a.sun_family = AF_UNIX;
    std::snprintf(a.sun_path, sizeof a.sun_path, "%s", path.c_str());
    EXPECT_EQ(bind(fd, reinterpret_cast<struct sockaddr*>(&a), sizeof a), 0) << path;
  }
  ~BoundSocket() { close(fd); }
};

TEST_F(Platform, RefusedOpens) {
  dir_.write("plain.txt", "x");
  dir_.mkdir("folder");
  // Nothing ever opens the other end of this FIFO, so an open that blocked would hang the test
  // instead of returning a code.
  ASSERT_EQ(mkfifo(dir_.sub("fifo").c_str(), 0644), 0);
  // The link is in an ordinary folder but leads to a device, so the kind of file has to be judged
  // by the target, not by the link.
  ASSERT_EQ(symlink("/dev/zero", dir_.sub("zero").c_str()), 0);
  BoundSocket sock(dir_.sub("sock"));
  const struct {
    const char* what;
    std::string name;
    bool for_output;
    std::uint16_t code;
  } cases[] = {
      {"missing file", dir_.sub("missing.txt"), false, 2},
      {"missing folder", dir_.sub("nofolder/x.txt"), false, 3},
      {"missing folder, writing", dir_.sub("nofolder/x.txt"), true, 3},
      {"a file as the folder part", dir_.sub("plain.txt/x.txt"), false, 3},
      {"a folder, reading", dir_.sub("folder"), false, 5},
      {"a folder, writing", dir_.sub("folder"), true, 5},
      {"an existing file", dir_.sub("plain.txt"), false, 0},
      // Only a regular file is read, and opening never waits.
      {"a FIFO without writer, reading", dir_.sub("fifo"), false, 5},
      {"a FIFO without reader, writing", dir_.sub("fifo"), true, 5},
      {"a link to an endless device, reading", dir_.sub("zero"), false, 5},
      {"a socket, reading", dir_.sub("sock"), false, 5},
      {"a character device, writing", "/dev/null", true, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(open_code(c.name, c.for_output), c.code) << c.what;
}

// Every mode of the one open against every kind of name. The file each
// row meets is made afresh in a folder of its own; "held" is a regular file
// that another writer holds. A refused open leaves the file as it was.
TEST_F(Platform, EachModeAgainstEachKindOfName) {
  using plat::Mode;
  enum { MISSING, REGULAR, LINK, DANGLING, FOLDER, FIFO, HELD, KINDS };
  const char* const kinds[KINDS] = {"missing", "regular", "link", "dangling link", "folder", "FIFO", "held"};
  const struct {
    Mode mode;
    const char* what;
    std::uint16_t code[KINDS];
  } rows[] = {
      {Mode::READ, "READ", {2, 0, 0, 2, 5, 5, 5}},
      {Mode::READ_OWN, "READ_OWN", {2, 0, 5, 5, 5, 5, 5}},
      {Mode::WRITE, "WRITE", {0, 0, 0, 0, 5, 5, 5}},
      {Mode::WRITE_WHOLE, "WRITE_WHOLE", {0, 0, 0, 0, 5, 5, 5}},
      {Mode::RESULT, "RESULT", {0, 0, 0, 0, 5, 5, 5}},
      {Mode::RESULT_NEW, "RESULT_NEW", {0, 5, 5, 5, 5, 5, 5}},
  };
  int n = 0;
  for (const auto& row : rows)
    for (int kind = 0; kind < KINDS; kind++) {
      SCOPED_TRACE(std::string(row.what) + ", " + kinds[kind]);
      const std::string folder = "case" + std::to_string(n++);
      dir_.mkdir(folder);
      const std::string name = dir_.sub(folder + "/f");
      if (kind == REGULAR || kind == HELD) dir_.write(folder + "/f", "old");
      if (kind == LINK) dir_.write(folder + "/to", "old");
      if (kind == LINK || kind == DANGLING) {
        ASSERT_EQ(symlink("to", name.c_str()), 0);
      }
      if (kind == FOLDER) dir_.mkdir(folder + "/f");
      if (kind == FIFO) {
        ASSERT_EQ(mkfifo(name.c_str(), 0644), 0);
      }
      plat::Handle holder = plat::INVALID_HANDLE;
      if (kind == HELD) {
        ASSERT_EQ(plat::open(plat::arg_path(name), Mode::WRITE, &holder), 0);
      }
      plat::Handle h = plat::INVALID_HANDLE;
      bool whole = false;
      EXPECT_EQ(plat::open(plat::arg_path(name), row.mode, &h, &whole), row.code[kind]);
      EXPECT_EQ(whole, row.mode == Mode::WRITE_WHOLE && row.code[kind] == 0);
      if (row.code[kind] != 0) {
        EXPECT_EQ(h, plat::INVALID_HANDLE);
        if (kind == REGULAR || kind == LINK) {
          EXPECT_EQ(dir_.read(folder + (kind == LINK ? "/to" : "/f")), "old");
        }
      } else if (whole) {
        plat::abandon_whole(h);
      } else {
        plat::close(h);
      }
      if (kind == HELD) plat::close(holder);
    }
}

// The reasons of the refusals of our own, and the lock that a file made new
// takes like any other writer's.
TEST_F(Platform, ANewResultFileIsHeldAndAnExistingNameIsRefused) {
  dir_.write("there", "old");
  ASSERT_EQ(symlink("nowhere", dir_.sub("dangling").c_str()), 0);
  plat::Handle h = plat::INVALID_HANDLE;
  for (const char* name : {"there", "dangling"}) {
    EXPECT_EQ(plat::open(plat::arg_path(dir_.sub(name)), plat::Mode::RESULT_NEW, &h), 5) << name;
    EXPECT_EQ(plat::last_error_text(), "Already exists") << name;
  }
  EXPECT_FALSE(dir_.exists("nowhere"));
  EXPECT_EQ(plat::open(plat::arg_path(dir_.sub("dangling")), plat::Mode::READ_OWN, &h), 5);
  EXPECT_EQ(plat::last_error_text(), "A symbolic link");
  ASSERT_EQ(plat::open(plat::arg_path(dir_.sub("new")), plat::Mode::RESULT_NEW, &h), 0);
  EXPECT_EQ(open_code(dir_.sub("new"), false), 5);
  plat::close(h);
  EXPECT_EQ(open_code(dir_.sub("new"), false), 0);
}

// A file written whole: its bytes go to a file of its own beside the
// target, which takes the target's place only at CLOSE; a failure at any
// step of CLOSE removes it and leaves the target as it was.
int g_fail_errno = 0;
ssize_t write_fails(int, const void*, size_t) {
  errno = g_fail_errno;
  return -1;
}
int fsync_fails(int) {
  errno = g_fail_errno;
  return -1;
}
int renameat_fails(int, const char*, int, const char*) {
  errno = g_fail_errno;
  return -1;
}

TEST_F(Platform, AWholeFileTakesItsPlaceOnlyWhenClosed) {
  dir_.write("game.inp", "earlier");
  ASSERT_EQ(chmod(dir_.sub("game.inp").c_str(), 0640), 0);
  TextFile f;
  ASSIGN(f, dir_.sub("game.inp"));
  rewrite_whole(f);
  ASSERT_EQ(IORESULT(), 0);
  WRITESTR(f, std::string(1000, 'x'));
  ASSERT_EQ(IORESULT(), 0);
  // Blocks already written out, yet the target is as it was, beside the
  // new file.
  EXPECT_EQ(dir_.read("game.inp"), "earlier");
  const std::vector<std::string> during = dir_.list();
  ASSERT_EQ(during.size(), 2u);
  EXPECT_EQ(during[1].compare(0, 9, "game.inp."), 0);
  EXPECT_EQ(during[1].size(), 15u);
  CLOSE(f);
  ASSERT_EQ(IORESULT(), 0);
  EXPECT_EQ(dir_.list(), std::vector<std::string>{"game.inp"});
  EXPECT_EQ(dir_.read("game.inp"), std::string(1000, 'x'));
  struct stat st;
  ASSERT_EQ(stat(dir_.sub("game.inp").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);

  // Each step of CLOSE that can fail: the write-out, the flush to the
  // disk, the rename.
  const struct {
    const char* call;
    kittest::ScopedSyscall* (*make)();
    int err;
    std::uint16_t code;
  } faults[] = {
      {"write", [] { return new kittest::ScopedSyscall("write", &write_fails); }, ENOSPC, 101},
      {"fsync", [] { return new kittest::ScopedSyscall("fsync", &fsync_fails); }, EIO, 101},
      {"renameat", [] { return new kittest::ScopedSyscall("renameat", &renameat_fails); }, EACCES, 5},
  };
  for (const auto& fault : faults) {
    SCOPED_TRACE(fault.call);
    rewrite_path_whole(f, plat::arg_path(dir_.sub("game.inp")));
    ASSERT_EQ(IORESULT(), 0);
    WRITESTR(f, "new");
    g_fail_errno = fault.err;
    {
      std::unique_ptr<kittest::ScopedSyscall> s(fault.make());
      ASSERT_TRUE(s->set());
      CLOSE(f);
    }
    EXPECT_EQ(IORESULT(), fault.code);
    EXPECT_EQ(dir_.list(), std::vector<std::string>{"game.inp"});
    EXPECT_EQ(dir_.read("game.inp"), std::string(1000, 'x'));
  }

  // A device is written as REWRITE writes it: nothing made beside it.
  rewrite_path_whole(f, u"/dev/null");
  ASSERT_EQ(IORESULT(), 0);
  EXPECT_FALSE(f.whole);
  CLOSE(f);
  EXPECT_EQ(IORESULT(), 0);
}

// What the target is: a symbolic link is followed and stays a link, another
// hard link keeps the earlier bytes, a file that may not be written, or
// that another program of the kit reads, is refused as REWRITE refuses it,
// and a folder that takes no new file refuses too.
TEST_F(Platform, WhatAWholeFileReplaces) {
  dir_.write("real/t.in", "earlier");
  ASSERT_EQ(symlink("real/t.in", dir_.sub("link").c_str()), 0);
  ASSERT_EQ(symlink("real/new.in", dir_.sub("dangling").c_str()), 0);
  ASSERT_EQ(link(dir_.sub("real/t.in").c_str(), dir_.sub("other").c_str()), 0);
  for (const char* name : {"link", "dangling"}) {
    TextFile f;
    rewrite_path_whole(f, plat::arg_path(dir_.sub(name)));
    ASSERT_EQ(IORESULT(), 0) << name;
    WRITESTR(f, name);
    CLOSE(f);
    ASSERT_EQ(IORESULT(), 0) << name;
  }
  struct stat st;
  ASSERT_EQ(lstat(dir_.sub("link").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(dir_.read("real/t.in"), "link");
  EXPECT_EQ(dir_.read("real/new.in"), "dangling");
  EXPECT_EQ(dir_.read("other"), "earlier");
  EXPECT_EQ(dir_.list("real"), (std::vector<std::string>{"new.in", "t.in"}));

  TextFile reader;
  reset_path(reader, plat::arg_path(dir_.sub("other")));
  ASSERT_EQ(IORESULT(), 0);
  TextFile f;
  rewrite_path_whole(f, plat::arg_path(dir_.sub("other")));
  EXPECT_EQ(IORESULT(), 5);
  CLOSE(reader);
  IORESULT();

  // As a user other than root, who may write neither the read-only file nor
  // the folder that is not its own.
  dir_.write("ro/writable", "earlier");
  dir_.write("mine/readonly", "earlier");
  ASSERT_EQ(chmod(dir_.sub("ro/writable").c_str(), 0666), 0);
  ASSERT_EQ(chmod(dir_.sub("ro").c_str(), 0755), 0);
  ASSERT_EQ(chmod(dir_.sub("mine/readonly").c_str(), 0444), 0);
  ASSERT_EQ(chown(dir_.sub("mine").c_str(), 65534, 65534) == 0 || geteuid() != 0, true);
  ASSERT_EQ(chmod(dir_.path().c_str(), 0755), 0);
  kittest::RunOptions opts;
  const std::string base = dir_.path();
  kittest::RunResult r = kittest::run_child(opts, [base] {
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) return 99;
    int bad = 0;
    for (const char* name : {"/ro/writable", "/mine/readonly"}) {
      static TextFile t;
      rewrite_path_whole(t, plat::arg_path(base + name));
      if (IORESULT() != 5) bad++;
    }
    return bad;
  });
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(dir_.read("ro/writable"), "earlier");
  EXPECT_EQ(dir_.read("mine/readonly"), "earlier");
  EXPECT_EQ(dir_.list("ro"), std::vector<std::string>{"writable"});
  EXPECT_EQ(dir_.list("mine"), std::vector<std::string>{"readonly"});
}

TEST_F(Platform, AFullDiskIs101AndTheFileIsClosedAllTheSame) {
  TextFile f;
  ASSIGN(f, "/dev/full");
  REWRITE(f);
  ASSERT_EQ(IORESULT(), 0);
  // Opening /dev/full succeeds and writes to it fail for lack of space. One byte stays in the
  // buffer until CLOSE flushes it, so 101 appears only there.
  WRITESTR(f, "x");
  CLOSE(f);
  EXPECT_EQ(IORESULT(), 101);
  EXPECT_EQ(f.state, FileState::CLOSED);
}

TEST_F(Platform, TooManyOpenFilesIs4) {
  if (kittest::under_runner()) GTEST_SKIP() << "setrlimit in a child";
  dir_.write("a.txt", "1");
  std::string name = dir_.sub("a.txt");
  kittest::RunResult r = kittest::run_child({}, [&] {
    // dup returns the lowest free descriptor number, and the limit is one more than the highest
    // number allowed. With 0, 1 and 2 open it gives 3, and a limit of 3 leaves no number for the
    // next open.
    int lowest = dup(0);
    close(lowest);
    struct rlimit lim;
    getrlimit(RLIMIT_NOFILE, &lim);
    lim.rlim_cur = static_cast<rlim_t>(lowest);
    setrlimit(RLIMIT_NOFILE, &lim);
    return open_code(name, false);
  });
  EXPECT_EQ(r.status, 4);
}

TEST_F(Platform, AccessDeniedIs5EvenForRoot) {
  // Others need search permission on the folder, so that the child without privileges is refused
  // by the file's own mode and not on the way to it.
  ASSERT_EQ(chmod(dir_.path().c_str(), 0755), 0);
  dir_.write("secret.txt", "keep");
  ASSERT_EQ(chmod(dir_.sub("secret.txt").c_str(), 0), 0);
  std::string name = dir_.sub("secret.txt");
  // The groups and the group id are dropped before the user id, because a process that is no
  // longer root may not change them. Status 99 tells a failed drop from a wrong code.
  kittest::RunResult r = kittest::run_child({}, [&] {
    // As root, drop to nobody first: root may open any file.
    if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setresgid(65534, 65534, 65534) != 0 ||
                           setresuid(65534, 65534, 65534) != 0))
      return 99;
    // One status carries both results: code 5 for reading gives 50, and code 5 for writing adds 1,
    // which makes 51.
    return open_code(name, false) * 10 + (open_code(name, true) == 5 ? 1 : 0);
  });
  EXPECT_EQ(r.status, 51);
  ASSERT_EQ(chmod(name.c_str(), 0600), 0);
  // The refused REWRITE must not have emptied the file. The mode was restored first so that the
  // test itself can read it.
  EXPECT_EQ(dir_.read("secret.txt"), "keep");
}

// Readers share a file; a writer holds it alone.
TEST_F(Platform, AFileInUseIs5AndIsLeftUntouched) {
  dir_.write("held.txt", "contents");
  std::string name = dir_.sub("held.txt");

  TextFile mine;
  ASSIGN(mine, name);
  RESET(mine);
  ASSERT_EQ(IORESULT(), 0);
  EXPECT_EQ(open_code(name, false), 0);
  // The conflict shows within one process too, because mine and the file in open_code are separate
  // opens.
  EXPECT_EQ(open_code(name, true), 5);
  CLOSE(mine);
  // The contents survive only if the refusal comes before any truncation.
  EXPECT_EQ(dir_.read("held.txt"), "contents");

  REWRITE(mine);
  ASSERT_EQ(IORESULT(), 0);
  EXPECT_EQ(open_code(name, false), 5);
  EXPECT_EQ(open_code(name, true), 5);
  CLOSE(mine);
  IORESULT();
  // REWRITE emptied the file, so its contents are put back for the check with the second process.
  dir_.write("held.txt", "contents");

  // Read by another process, which says that it holds the file open and
  // then waits for its input.
  kittest::RunOptions reader;
  // The child reads one byte after reporting, and this is the byte that lets it finish.
  reader.input = "x";
  reader.body = [&] {
    TextFile f;
    ASSIGN(f, name);
    RESET(f);
    char c = IORESULT() == 0 ? 'y' : 'n';
    return write(1, &c, 1) == 1 && read(0, &c, 1) == 1 ? 0 : 1;
  };
  kittest::Started held = kittest::start(reader);
  char c = 0;
  // Waiting for the child's report puts the checks below after its open; without it they could run
  // before the file is held.
  EXPECT_EQ(read(held.out_fd, &c, 1), 1);
  EXPECT_EQ(c, 'y');
  EXPECT_EQ(open_code(name, false), 0);
  EXPECT_EQ(open_code(name, true), 5);
  EXPECT_EQ(dir_.read("held.txt"), "contents");
  EXPECT_EQ(kittest::finish(held, reader).status, 0);
  // Once the child has ended nothing holds the file, so the same open for writing is accepted.
  EXPECT_EQ(open_code(name, true), 0);
}

// A device is not held by its writer: two jobs may send their output to
// /dev/null, or to /dev/full, at the same time.
TEST_F(Platform, DevicesAreSharedByTheirWriters) {
  for (const char* name : {"/dev/null", "/dev/full"}) {
    TextFile mine;
    ASSIGN(mine, name);
    REWRITE(mine);
    ASSERT_EQ(IORESULT(), 0) << name;
    EXPECT_EQ(open_code(name, true), 0) << name;
    CLOSE(mine);
    IORESULT();
  }
}

// A name that the system leads to a pipe (/dev/stdout, /proc/self/fd/N:
// links that name no file) is written whole as it is, through the pipe;
// the folder the link sits in holds no new file.
TEST_F(Platform, AWholeFileThroughAPipesLinkGoesDownThePipe) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  TextFile f;
  ASSIGN(f, "/proc/self/fd/" + std::to_string(ends[1]));
  rewrite_whole(f);
  ASSERT_EQ(IORESULT(), 0);
  WRITECHAR(f, 'x');
  CLOSE(f);
  EXPECT_EQ(IORESULT(), 0);
  ::close(ends[1]);
  char got[4] = {};
  EXPECT_EQ(::read(ends[0], got, sizeof got), 1);
  EXPECT_EQ(got[0], 'x');
  ::close(ends[0]);
}

// ---- fault injection -------------------------------------------------------

int g_calls = 0;
ssize_t read_eio(int, void*, size_t) { errno = EIO; return -1; }
ssize_t read_epipe(int, void*, size_t) { errno = EPIPE; return -1; }
ssize_t read_estale(int, void*, size_t) { errno = ESTALE; return -1; }
// Fails on the first call only, then passes through to the real read, so that a caller that
// retries gets the data.
ssize_t read_eintr_once(int fd, void* buf, size_t n) {
  if (g_calls++ == 0) { errno = EINTR; return -1; }
  return ::read(fd, buf, n);
}
// The first call takes half of the request and later calls take nothing. A caller must treat a
// result of 0 as a failure, not loop on it: of one full buffer, BUFSIZE / 2 bytes reach the file
// and the code is 101.
ssize_t write_short(int fd, const void* buf, size_t n) {
  if (g_calls++ == 0) return ::write(fd, buf, n / 2);
  return 0;
}
ssize_t write_enospc(int, const void*, size_t) { errno = ENOSPC; return -1; }
// Makes real progress of at most 10 bytes per call, so the data is complete only if the caller
// keeps writing the remainder.
ssize_t write_in_pieces(int fd, const void* buf, size_t n) {
  g_calls++;
  return ::write(fd, buf, n < 10 ? n : 10);
}
int ftruncate_eio(int, off_t) { errno = EIO; return -1; }

// The table stores functions of every signature as one pointer type. A replacement that gets
// called must therefore have the parameters and result of the call it replaces.
template <typename Fn>
plat::SyscallPtr as_syscall(Fn* fn) {
  return reinterpret_cast<plat::SyscallPtr>(fn);
}

TEST_F(Platform, InjectedFailuresGiveTheirCodes) {
  const std::string written(kittest::BUFSIZE + 44, 'w');  // one full buffer goes out before CLOSE
  const struct {
    const char* what;
    const char* call;
    plat::SyscallPtr fn;
    std::string trace;  // READINT's value and code / the file after writing and CLOSE
  } cases[] = {
      {"EIO on a read is the read fault", "read", as_syscall(&read_eio), "0 161"},
      {"EPIPE on a read is end of file", "read", as_syscall(&read_epipe), "0 0"},
      {"an errno the table does not know has a code of its own", "read", as_syscall(&read_estale), "0 199"},
      {"EINTR is retried", "read", as_syscall(&read_eintr_once), "12345 0"},
      {"a short write", "write", as_syscall(&write_short), "101 " + std::string(kittest::BUFSIZE / 2, 'w')},
      {"a full disk", "write", as_syscall(&write_enospc), "101 "},
      {"a write accepted in pieces is complete", "write", as_syscall(&write_in_pieces),
       "0 " + written},
      {"a failed truncation", "ftruncate", as_syscall(&ftruncate_eio), "162 12345"},
  };
  for (const auto& c : cases) {
    // The file is made afresh for each case because the writing cases change it.
    dir_.write("i.txt", "12345");
    TextFile f;
    ASSIGN(f, dir_.sub("i.txt"));
    // read_eintr_once and write_short behave differently on their first call, so the count must
    // start at 0 in each case.
    g_calls = 0;
    std::string trace;
    bool reading = std::string(c.call) == "read";
    if (reading) {
      RESET(f);
      // The replacement goes in after RESET, so the fault is met by the read and not by the
      // opening.
      ASSERT_TRUE(plat::set_syscall(c.call, c.fn));
      std::int32_t v = READINT(f);
      plat::set_syscall(c.call, nullptr);
      trace = std::to_string(v) + " " + std::to_string(IORESULT());
    } else {
      // Here the replacement goes in before REWRITE, because the truncation is part of opening for
      // output. When it fails the old 12345 is still there; a failed write comes after the
      // truncation and leaves an empty file.
      ASSERT_TRUE(plat::set_syscall(c.call, c.fn));
      REWRITE(f);
      WRITESTR(f, written);
      // The earliest code is kept: one left by REWRITE or WRITESTR is taken before closing, and
      // CLOSE's own code counts only when that was 0.
      std::uint16_t code = IORESULT();
      if (f.state != FileState::CLOSED) CLOSE(f);
      if (code == 0) code = IORESULT();
      plat::set_syscall(c.call, nullptr);
      trace = std::to_string(code) + " " + dir_.read("i.txt");
    }
    if (f.state != FileState::CLOSED) CLOSE(f);
    IORESULT();
    EXPECT_EQ(trace, c.trace) << c.what;
  }
}

// Each open of a file (not of a folder on the way) is interrupted once
// before it is let through.
bool g_just_interrupted = false;
bool interrupted(int flags) {
  if ((flags & O_DIRECTORY) != 0) return false;
  g_just_interrupted = !g_just_interrupted;
  if (g_just_interrupted) errno = EINTR;
  return g_just_interrupted;
}
int open_interrupted(const char* name, int flags, mode_t mode) {
  return interrupted(flags) ? -1 : ::open(name, flags, mode);
}
int openat_interrupted(int dir, const char* name, int flags, mode_t mode) {
  return interrupted(flags) ? -1 : ::openat(dir, name, flags, mode);
}

// Every mode retries an interrupted open: a new name and an existing file
// give what they give without the interruption.
TEST_F(Platform, EachModeRetriesAnInterruptedOpen) {
  using plat::Mode;
  const struct {
    Mode mode;
    const char* what;
    std::uint16_t missing, existing;
  } rows[] = {
      {Mode::READ, "READ", 2, 0},     {Mode::READ_OWN, "READ_OWN", 2, 0}, {Mode::WRITE, "WRITE", 0, 0},
      {Mode::WRITE_WHOLE, "WRITE_WHOLE", 0, 0}, {Mode::RESULT, "RESULT", 0, 0}, {Mode::RESULT_NEW, "RESULT_NEW", 0, 5},
  };
  int n = 0;
  for (const auto& row : rows)
    for (bool exists : {false, true}) {
      SCOPED_TRACE(std::string(row.what) + (exists ? ", an existing file" : ", a new name"));
      const std::string name = "f" + std::to_string(n++);
      if (exists) dir_.write(name, "old");
      g_just_interrupted = false;
      kittest::ScopedSyscall open_call("open", &open_interrupted);
      kittest::ScopedSyscall openat_call("openat", &openat_interrupted);
      plat::Handle h = plat::INVALID_HANDLE;
      bool whole = false;
      EXPECT_EQ(plat::open(plat::arg_path(dir_.sub(name)), row.mode, &h, &whole), exists ? row.existing : row.missing);
      if (whole) {
        plat::abandon_whole(h);
      } else if (h != plat::INVALID_HANDLE) {
        plat::close(h);
      }
    }
}

TEST(SyscallTable, ByName) {
  plat::SyscallPtr real = plat::get_syscall("read");
  ASSERT_NE(real, nullptr);
  EXPECT_TRUE(plat::set_syscall("read", as_syscall(&read_eio)));
  EXPECT_EQ(plat::get_syscall("read"), as_syscall(&read_eio));
  // A null function means the real call again; it is not stored as an entry.
  EXPECT_TRUE(plat::set_syscall("read", nullptr));
  EXPECT_EQ(plat::get_syscall("read"), real);
  EXPECT_FALSE(plat::set_syscall("no such call", real));
  EXPECT_EQ(plat::get_syscall("no such call"), nullptr);
  for (const char* name : {"open", "read", "write", "close", "fstat", "flock", "ftruncate", "clock_gettime",
                           "getcwd", "chdir"})
    EXPECT_NE(plat::get_syscall(name), nullptr) << name;
}

// The calls that set up the process and name a temporary file go through the
// table too, so that a test sees and can replace each of them.
std::vector<int> g_signals;
// Has the shape of signal itself: it takes a signal and a handler and returns a handler. It
// installs nothing and notes only the signals that are to be ignored.
void (*record_signal(int sig, void (*handler)(int)))(int) {
  if (handler == SIG_IGN) g_signals.push_back(sig);
  return SIG_IGN;
}
int g_getpid_calls = 0;
pid_t counted_getpid() {
  g_getpid_calls++;
  return 4242;
}

TEST(SyscallTable, StartUpAndTemporaryNamesUseTheTable) {
  g_signals.clear();
  {
    kittest::ScopedSyscall s("signal", &record_signal);
    ASSERT_TRUE(s.set());
    plat::init();
  }
  EXPECT_EQ(g_signals, (std::vector<int>{SIGPIPE, SIGXFSZ}));

  kittest::TempDir dir;
  g_getpid_calls = 0;
  bool whole = false;
  plat::Handle h = plat::INVALID_HANDLE;
  {
    kittest::ScopedSyscall s("getpid", &counted_getpid);
    ASSERT_TRUE(s.set());
    ASSERT_EQ(plat::open(plat::arg_path(dir.sub("t")), plat::Mode::WRITE_WHOLE, &h, &whole), 0);
  }
  EXPECT_TRUE(whole);
  plat::abandon_whole(h);
  EXPECT_EQ(dir.list(), std::vector<std::string>{});
  EXPECT_GE(g_getpid_calls, 1);
}

TEST(SyscallTable, ResetPutsEveryRealCallBack) {
  const plat::SyscallPtr real_read = plat::get_syscall("read");
  const plat::SyscallPtr real_open = plat::get_syscall("open");
  ASSERT_TRUE(plat::set_syscall("read", as_syscall(&read_eio)));
  // The replacement does not have open's parameters, which does no harm because this entry is only
  // compared and never called.
  ASSERT_TRUE(plat::set_syscall("open", as_syscall(&read_eio)));
  plat::reset_syscalls();
  EXPECT_EQ(plat::get_syscall("read"), real_read);
  EXPECT_EQ(plat::get_syscall("open"), real_open);
}

TEST(SyscallTable, ScopedReplacementPutsThePreviousCallBack) {
  const plat::SyscallPtr real = plat::get_syscall("read");
  {
    kittest::ScopedSyscall outer("read", &read_eio);
    ASSERT_TRUE(outer.set());
    // previous gives back the entry that was replaced, asked for here as a plain function so that
    // it compares with the table's pointer.
    EXPECT_EQ(outer.previous<void()>(), real);
    EXPECT_EQ(plat::get_syscall("read"), as_syscall(&read_eio));
  }
  EXPECT_EQ(plat::get_syscall("read"), real);
  EXPECT_FALSE(kittest::ScopedSyscall("no such call", &read_eio).set());
}

// ---- clock, working folder, process end -----------------------------------

int clock_at_wrap(clockid_t, struct timespec* ts) {
  ts->tv_sec = 4294968;  // 4294968000 ms: 704 past a multiple of 2^32
  // One nanosecond short of a millisecond: rounding down keeps 704, while rounding up would give
  // 705.
  ts->tv_nsec = 999999;
  return 0;
}

TEST(Clock, MillisecondsSinceStartWrapAt32Bits) {
  std::uint32_t t;
  {
    kittest::ScopedSyscall clock("clock_gettime", &clock_at_wrap);
    t = plat::tick_ms();
    RANDOMIZE();
  }
  EXPECT_EQ(t, 704u);
  EXPECT_EQ(RANDSEED, 704u);
  // RANDSEED is global, so the value from the replaced clock is cleared for later tests.
  RANDSEED = 0;
  struct timespec now;
  clock_gettime(CLOCK_BOOTTIME, &now);
  std::uint32_t expected = static_cast<std::uint32_t>(now.tv_sec * 1000LL + now.tv_nsec / 1000000);
  // Unsigned subtraction stays right when the counter wraps between the two readings: 10 -
  // 4294967290 is 16. A tick earlier than the expected one would give a huge difference and fail.
  EXPECT_LE(plat::tick_ms() - expected, 60000u);
}

class WorkingFolder : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(plat::get_cwd(&start_)); }
  // Runs before dir_ is destroyed, so the process has left the temporary folder by the time it is
  // removed.
  void TearDown() override { EXPECT_TRUE(plat::set_cwd(start_)); }

  // Copies each byte to one UTF-16 unit, which is correct for ASCII only; other characters are
  // written out as u"" literals in the tests.
  static std::u16string wide(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }
  // Asks the system directly and returns raw bytes, so plat's conversion is checked against
  // something other than itself. An empty string means failure.
  static std::string cwd_bytes() {
    std::vector<char> buf(1 << 16);
    return getcwd(buf.data(), buf.size()) ? std::string(buf.data()) : std::string();
  }

  std::u16string start_;
  kittest::TempDir dir_;
};

TEST_F(WorkingFolder, GetAndSetInUtf16) {
  dir_.mkdir("caf\xc3\xa9");
  dir_.mkdir("\xf0\x9f\x8e\xb2");
  ASSERT_TRUE(plat::set_cwd(wide(dir_.path()) + u"/caf\u00e9"));
  EXPECT_EQ(cwd_bytes(), dir_.sub("caf\xc3\xa9"));
  std::u16string got;
  ASSERT_TRUE(plat::get_cwd(&got));
  EXPECT_EQ(got, wide(dir_.path()) + u"/caf\u00e9");
  // U+1F3B2 lies above U+FFFF, so it is the pair D83C DFB2 in UTF-16 and the four bytes F0 9F 8E
  // B2 in the folder's name.
  ASSERT_TRUE(plat::set_cwd(wide(dir_.path()) + u"/\U0001F3B2"));
  EXPECT_EQ(cwd_bytes(), dir_.sub("\xf0\x9f\x8e\xb2"));
}

TEST_F(WorkingFolder, BytesThatAreNotUtf8SurviveTheRoundTrip) {
  dir_.mkdir("a\xff" "b");
  dir_.mkdir("\xef\xbf\xbd");
  // The byte FF cannot occur in UTF-8 and stands as the lone unit DC00 + FF = DCFF, which turns
  // back into the same byte. The literal is split so that the b is not read as another hex digit.
  ASSERT_TRUE(plat::set_cwd(wide(dir_.path()) + u"/a\xdcff" u"b"));
  std::u16string got;
  ASSERT_TRUE(plat::get_cwd(&got));
  EXPECT_EQ(got, wide(dir_.path()) + u"/a\xdcff" u"b");
  ASSERT_TRUE(plat::set_cwd(wide(dir_.path())));
  ASSERT_TRUE(plat::set_cwd(got));
  EXPECT_EQ(cwd_bytes(), dir_.sub("a\xff" "b"));
  // Any other unpaired surrogate is U+FFFD.
  ASSERT_TRUE(plat::set_cwd(wide(dir_.path()) + u"/\xd800"));
  EXPECT_EQ(cwd_bytes(), dir_.sub("\xef\xbf\xbd"));
}

TEST_F(WorkingFolder, ALongPathAndPathsThatCannotBeEntered) {
  std::string rel;
  // Twelve names of 60 characters and 11 slashes make 731 bytes below the temporary folder.
  for (int i = 0; i < 12; i++) rel += (i ? "/" : "") + std::string(60, static_cast<char>('a' + i));
  dir_.mkdir(rel);
  ASSERT_TRUE(plat::set_cwd(wide(dir_.sub(rel))));
  std::u16string got;
  ASSERT_TRUE(plat::get_cwd(&got));
  EXPECT_EQ(got, wide(dir_.sub(rel)));
  EXPECT_FALSE(plat::set_cwd(u""));
  EXPECT_FALSE(plat::set_cwd(wide(dir_.sub("missing"))));
  // Cut at the embedded zero, this path would name the existing temporary folder and be entered,
  // so the zero itself must cause the refusal.
  EXPECT_FALSE(plat::set_cwd(wide(dir_.path()) + std::u16string(1, u'\0') + u"x"));
  // None of the three refused calls may have moved the process.
  EXPECT_EQ(cwd_bytes(), dir_.sub(rel));
}

// Longer than one chdir can take (PATH_MAX 4096): entered component by
// component, relative or absolute.
TEST_F(WorkingFolder, APathBeyondTheSystemLimitIsEntered) {
  std::string rel;
  // Thirty names of 200 characters and 29 slashes make 6029 bytes.
  for (int i = 0; i < 30; i++) rel += (i ? "/" : "") + std::string(200, static_cast<char>('a' + i % 26));
  ASSERT_EQ(std::system(("mkdir -p '" + dir_.path() + "' && cd '" + dir_.path() + "' && mkdir -p " + rel).c_str()), 0);
  ASSERT_TRUE(plat::set_cwd(wide(dir_.sub(rel))));
  EXPECT_EQ(cwd_bytes(), dir_.sub(rel));
  ASSERT_TRUE(plat::set_cwd(wide(dir_.path())));
  // The relative form starts from dir_, entered just above, and its final .. leads back to the
  // parent of the deepest folder.
  ASSERT_TRUE(plat::set_cwd(wide(rel + "/..")));
  EXPECT_EQ(cwd_bytes(), dir_.sub(rel.substr(0, rel.rfind('/'))));
  EXPECT_FALSE(plat::set_cwd(wide(dir_.sub(rel) + "/missing")));
  // The reason of the failing component must still be available after the walk.
  EXPECT_EQ(plat::last_error_text(), "No such file or directory");
}

// The held folder is returned to after it has been renamed or removed.
TEST_F(WorkingFolder, AHeldFolderIsReturnedTo) {
  dir_.mkdir("a");
  dir_.mkdir("b");
  ASSERT_TRUE(plat::set_cwd(wide(dir_.sub("a"))));
  plat::HeldFolder held;
  ASSERT_TRUE(plat::hold_cwd(&held));
  ASSERT_EQ(rename(dir_.sub("a").c_str(), dir_.sub("renamed").c_str()), 0);
  ASSERT_TRUE(plat::set_cwd(wide(dir_.sub("b"))));
  // The hold is on the folder, not on its path, so the return ends under the new name.
  ASSERT_TRUE(plat::return_to(held));
  EXPECT_EQ(cwd_bytes(), dir_.sub("renamed"));
  ASSERT_EQ(rmdir(dir_.sub("renamed").c_str()), 0);
  ASSERT_TRUE(plat::set_cwd(wide(dir_.sub("b"))));
  // A removed folder lives on while something holds it, so entering it still works although it has
  // no name.
  EXPECT_TRUE(plat::return_to(held));
  plat::release(&held);
  EXPECT_FALSE(plat::return_to(held));
}

TEST(ProcessEnd, ExitsWithTheStatusAndRunsNoExitHandlers) {
  kittest::RunResult r = kittest::run_child({}, [] {
    // If exit handlers ran, this one would put "late" on standard output, which the empty output
    // below rules out.
    std::atexit([] {
      if (write(1, "late", 4) < 0) _exit(1);
    });
    plat::exit_process(217);
    return 0;
  });
  EXPECT_EQ(r.status, 217);
  EXPECT_EQ(r.out, "");
}

#ifdef KIT_SANITIZE
// The programs end with _exit, which skips the sanitizer's own leak check;
// the end of the process runs it. The report goes to a folder of this
// test's own (as leak.PID), so that the deliberate leak does not fail the
// test run.
TEST(ProcessEnd, ALeakIsReportedAtTheEnd) {
  kittest::TempDir dir;
  const std::string prefix = dir.sub("leak");
  kittest::RunResult r = kittest::run_child({}, [&prefix] {
    __sanitizer_set_report_path(prefix.c_str());
    // The volatile pointer keeps the compiler from dropping the allocation. Overwriting it loses
    // the last reference, which makes the block a leak.
    char* volatile lost = new char[64];
    lost[0] = 1;
    lost = nullptr;
    // Status 0 is asked for, so the nonzero status seen by the parent comes from the leak check.
    plat::exit_process(0);
    return 0;
  });
  EXPECT_NE(r.status, 0);
  std::string found;
  if (DIR* d = opendir(dir.path().c_str())) {
    // The report's name ends in the child's process id, so the folder is searched instead of
    // opening a fixed name.
    while (struct dirent* e = readdir(d))
      if (e->d_name[0] != '.') found += kittest::read_file(dir.sub(e->d_name));
    closedir(d);
  }
  EXPECT_NE(found.find("LeakSanitizer: detected memory leaks"), std::string::npos) << found;
}
#endif

}  // namespace
