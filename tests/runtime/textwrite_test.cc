// Writing through TextFile: number text, widths, buffering and write-out,
// the standard handles (in child processes), IOCHECK and the error hook.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "runtime/start.h"
#include "runtime/iocode.h"  // the pending code, set directly
#include "runtime/platform.h"
#include "runtime/rterror.h"
#include "runtime/textfile.h"
#include "tests/support/child.h"
#include "tests/support/files.h"
#include "tests/support/process.h"
#include "tests/support/syscall.h"
#include "tests/support/textsizes.h"
#include "runtime/textread.h"
#include "runtime/textwrite.h"

namespace {

typedef ssize_t (*WriteFn)(int, const void*, size_t);

// Records the size of every platform write while it lives.
class WriteLog {
 public:
  // The replacement is a plain function without an object, so sizes_ leads it to the vector of
  // this log. Only one log may live at a time.
  WriteLog() {
    real_ = swap_.previous<ssize_t(int, const void*, size_t)>();
    sizes_ = &sizes;
  }
  ~WriteLog() { sizes_ = nullptr; }
  std::vector<size_t> sizes;

 private:
  static ssize_t logged_write(int fd, const void* buf, size_t n) {
    // The size asked for is noted before the write is made, so a write that fails or falls short
    // is in the list too.
    sizes_->push_back(n);
    return real_(fd, buf, n);
  }
  kittest::ScopedSyscall swap_{"write", &logged_write};
  static WriteFn real_;
  static std::vector<size_t>* sizes_;
};
WriteFn WriteLog::real_ = nullptr;
std::vector<size_t>* WriteLog::sizes_ = nullptr;

class Writing : public ::testing::Test {
 protected:
  // A code left by a failed test would otherwise stop the operations of the next one.
  void TearDown() override { IORESULT(); }

  // What `body` writes into a file opened by name, after CLOSE.
  std::string written(const std::function<void(TextFile&)>& body) {
    TextFile f;
    ASSIGN(f, dir_.sub("out.txt"));
    REWRITE(f);
    body(f);
    CLOSE(f);
    // One check covers the whole body: a code set by any write stays pending until it is taken,
    // and stops the writes after it.
    EXPECT_EQ(IORESULT(), 0);
    return dir_.read("out.txt");
  }

  kittest::TempDir dir_;
};

struct TextCase {
  const char* what;
  std::function<void(TextFile&)> body;
  std::string text;
};

// A width is the least number of characters, sign included: 42 in width 5 gets three blanks in
// front, 12345 in width 2 is not cut, and a negative width adds nothing. INT64_MIN is listed
// because its magnitude does not fit a signed 64-bit number, so its digits cannot come from simply
// negating it.
TEST_F(Writing, NumberTextAndWidths) {
  const std::vector<TextCase> cases = {
      {"zero", [](TextFile& f) { WRITEINT(f, 0); }, "0"},
      {"negative", [](TextFile& f) { WRITEINT(f, -17); }, "-17"},
      {"most negative 32-bit", [](TextFile& f) { WRITEINT(f, INT32_MIN); }, "-2147483648"},
      {"largest 32-bit", [](TextFile& f) { WRITEINT(f, INT32_MAX); }, "2147483647"},
      {"most negative 64-bit", [](TextFile& f) { WRITEINT64(f, INT64_MIN); }, "-9223372036854775808"},
      {"largest 64-bit", [](TextFile& f) { WRITEINT64(f, INT64_MAX); }, "9223372036854775807"},
      {"width pads in front", [](TextFile& f) { WRITEINT(f, 42, 5); }, "   42"},
      {"width counts the sign", [](TextFile& f) { WRITEINT64(f, -42, 4); }, " -42"},
      {"width equal to the length", [](TextFile& f) { WRITEINT(f, 123, 3); }, "123"},
      {"width below the length", [](TextFile& f) { WRITEINT(f, 12345, 2); }, "12345"},
      {"negative width", [](TextFile& f) { WRITESTR(f, "ab", -5); }, "ab"},
      {"string width", [](TextFile& f) { WRITESTR(f, "ab", 4); }, "  ab"},
      {"empty string with width", [](TextFile& f) { WRITESTR(f, "", 3); }, "   "},
      {"char width", [](TextFile& f) { WRITECHAR(f, 'c', 3); }, "  c"},
      {"char byte 0", [](TextFile& f) { WRITECHAR(f, '\0'); }, std::string(1, '\0')},
      {"wide field across buffers", [](TextFile& f) { WRITEINT(f, 7, 600); }, std::string(599, ' ') + "7"},
      {"line break", [](TextFile& f) { WRITEINT(f, 1); ENDLINE(f); WRITEINT(f, 2); }, "1\r\n2"},
      {"a long string", [](TextFile& f) { WRITESTR(f, std::string(1000, 'z')); }, std::string(1000, 'z')},
  };
  for (const TextCase& c : cases) EXPECT_EQ(written(c.body), c.text) << c.what;
}

// A value quoted in a message: UTF-8 as given, the control characters and
// the bytes of no valid sequence made visible, each byte once.
TEST(Visible, ShowsUtf8AsGivenAndEscapesTheRest) {
  const struct {
    const char* what;
    std::string given, shown;
  } rows[] = {
      {"ASCII", "a b~", "a b~"},
      {"two-, three- and four-byte UTF-8", "h\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", "h\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"},
      {"C0 controls and DEL", std::string("\r\n\t\x01\x1B\x7F\0", 7), "\\r\\n\\t\\x01\\x1B\\x7F\\x00"},
      {"C1 controls", "\xC2\x80\xC2\x9B\xC2\x9F\xC2\xA0", "\\u0080\\u009B\\u009F\xC2\xA0"},
      {"a stray continuation and a byte never in UTF-8", "a\x80" "b\xFF", "a\\x80" "b\\xFF"},
      {"a sequence cut short, then ASCII", "\xE2\x82" "z", "\\xE2\\x82" "z"},
      {"a cut sequence at the end", "\xF0\x9F\x98", "\\xF0\\x9F\\x98"},
      {"overlong forms", "\xC0\xAF\xE0\x80\xAF", "\\xC0\\xAF\\xE0\\x80\\xAF"},
      {"a surrogate and a value above U+10FFFF", "\xED\xA0\x80\xF4\x90\x80\x80",
       "\\xED\\xA0\\x80\\xF4\\x90\\x80\\x80"},
  };
  for (const auto& row : rows) EXPECT_EQ(rt::visible(row.given), row.shown) << row.what;
}

TEST_F(Writing, ANamedFileIsWrittenInWholeBuffers) {
  const std::size_t B = kittest::BUFSIZE;
  TextFile f;
  ASSIGN(f, dir_.sub("b.txt"));
  {
    WriteLog log;
    REWRITE(f);
    // Fills the buffer exactly, and nothing is written yet. The first byte of the ENDLINE below
    // finds no room and sends the B bytes out, which leaves its two bytes waiting.
    WRITESTR(f, std::string(B, 'a'));
    ENDLINE(f);  // a named file is not written out at ENDLINE
    WRITEEND(f);
    EXPECT_EQ(log.sizes, (std::vector<size_t>{B}));
    // With the two bytes waiting this makes 2 * B + 90, so two full buffers go out.
    WRITESTR(f, std::string(2 * B + 88, 'b'));  // 90 bytes waiting
    EXPECT_EQ(log.sizes, (std::vector<size_t>{B, B, B}));
    WRITESTR(f, std::string(B - 91, 'c'));  // B - 1 bytes waiting
    // The d takes the last free place and the e pushes the full buffer out, so one byte is left
    // for CLOSE.
    WRITESTR(f, "de");
    EXPECT_EQ(log.sizes, (std::vector<size_t>{B, B, B, B}));
    CLOSE(f);
    EXPECT_EQ(log.sizes, (std::vector<size_t>{B, B, B, B, 1}));
  }
  EXPECT_EQ(IORESULT(), 0);
  EXPECT_EQ(dir_.read("b.txt"),
            std::string(B, 'a') + "\r\n" + std::string(2 * B + 88, 'b') + std::string(B - 91, 'c') + "de");
}

TEST_F(Writing, AnExactlyFullBufferWaitsForTheNextByte) {
  TextFile f;
  ASSIGN(f, dir_.sub("c.txt"));
  REWRITE(f);
  WRITESTR(f, std::string(kittest::BUFSIZE, 'a'));
  // dir_.read sees what has reached the file, not what waits in the buffer. The full buffer is
  // written when the next byte needs room.
  EXPECT_EQ(dir_.read("c.txt"), "");
  WRITECHAR(f, 'b');
  EXPECT_EQ(dir_.read("c.txt"), std::string(kittest::BUFSIZE, 'a'));
  CLOSE(f);
  EXPECT_EQ(dir_.read("c.txt"), std::string(kittest::BUFSIZE, 'a') + "b");
  EXPECT_EQ(IORESULT(), 0);
}

// Reopening or assigning an open TextFile closes it first, as CLOSE would.
TEST_F(Writing, ReopeningAfterAFailedWriteOutStopsThere) {
  TextFile f;
  // On Linux each write to this device fails for lack of space. The x only waits in the buffer at
  // first, so the failure appears when RESET closes the file, and RESET must then not go on to
  // open it.
  ASSIGN(f, "/dev/full");
  REWRITE(f);
  WRITESTR(f, "x");
  RESET(f);
  EXPECT_EQ(IORESULT(), 101);
  EXPECT_EQ(f.state, FileState::CLOSED);
}

TEST_F(Writing, AssignOfAnOpenFileWritesItOutAndReleasesIt) {
  TextFile f;
  ASSIGN(f, dir_.sub("first.txt"));
  REWRITE(f);
  WRITESTR(f, "abc");
  // The three bytes still waiting belong to the old name, so they have to be written out before
  // the new one is taken.
  ASSIGN(f, dir_.sub("second.txt"));
  EXPECT_EQ(IORESULT(), 0);
  EXPECT_EQ(f.state, FileState::CLOSED);
  EXPECT_EQ(dir_.read("first.txt"), "abc");
  TextFile again;
  ASSIGN(again, dir_.sub("first.txt"));
  RESET(again);
  EXPECT_EQ(IORESULT(), 0);
  CLOSE(again);
}

TEST_F(Writing, RewriteEmptiesTheFileAtOnce) {
  dir_.write("d.txt", "old contents");
  TextFile f;
  ASSIGN(f, dir_.sub("d.txt"));
  REWRITE(f);
  // Looked at before CLOSE, to show that the old contents go with REWRITE and not with the first
  // write-out.
  EXPECT_EQ(dir_.read("d.txt"), "");
  CLOSE(f);
  EXPECT_EQ(IORESULT(), 0);
}

// ---- the standard handles --------------------------------------------------

TEST(StandardHandles, OutputReachesItsDestinationAtEveryStatement) {
  // OUTPUT belongs to the whole process, so the body runs in a child whose output comes back in
  // r.out.
  kittest::RunResult r = kittest::run_child({}, [] {
    WriteLog log;
    WRITESTR(OUTPUT, "ab");
    WRITEINT(OUTPUT, 5);
    WRITEEND(OUTPUT);
    WRITESTR(OUTPUT, "cd");
    ENDLINE(OUTPUT);
    WRITEEND(OUTPUT);  // nothing left: no write
    // BUFSIZE bytes go out while the string is written. The other 44 wait until ENDLINE adds its
    // two and writes 46.
    WRITESTR(OUTPUT, std::string(kittest::BUFSIZE + 44, 'x'));
    ENDLINE(OUTPUT);
    // One write per statement, plus one per full buffer.
    bool ok = log.sizes == std::vector<size_t>{3, 4, kittest::BUFSIZE, 46};
    // A failed expectation inside the child would not reach the test, so the exit status carries
    // the result.
    return ok ? 0 : 1;
  });
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "ab5cd\r\n" + std::string(kittest::BUFSIZE + 44, 'x') + "\r\n");
}

TEST(StandardHandles, APromptIsVisibleBeforeTheReadBlocks) {
  kittest::RunOptions opts;
  opts.input = "21\n";
  opts.body = [] {
    rt::start();
    WRITESTR(OUTPUT, "n: ");
    WRITEEND(OUTPUT);
    std::int32_t n = READINT(INPUT);
    WRITEINT(OUTPUT, n * 2);
    ENDLINE(OUTPUT);
    return 0;
  };
  kittest::Started child = kittest::start(opts);
  // The prompt comes while the child waits on its input, which finish()
  // writes only afterwards.
  std::string prompt;
  struct pollfd p = {child.out_fd, POLLIN, 0};
  // Waits at most 20 seconds. If no prompt comes, the string stays empty and the comparison fails
  // instead of the test hanging.
  if (poll(&p, 1, 20000) == 1) {
    char buf[64];
    ssize_t n = read(child.out_fd, buf, sizeof buf);
    // read gives -1 on failure, which must not become a huge size.
    prompt.assign(buf, n > 0 ? static_cast<size_t>(n) : 0);
  }
  EXPECT_EQ(prompt, "n: ");
  kittest::RunResult r = kittest::finish(child, opts);
  EXPECT_EQ(r.status, 0);
  // Without the prompt, which was already taken from the pipe above.
  EXPECT_EQ(r.out, "42\r\n");
}

TEST(StandardHandles, AStopLosesOnlyTheNamedFilesBuffer) {
  kittest::TempDir dir;
  std::string text;
  // A repeating alphabet instead of one letter, so that lost or misplaced bytes show in the
  // comparison.
  for (std::size_t i = 0; i < kittest::BUFSIZE + 41; i++) text += static_cast<char>('a' + i % 26);
  kittest::RunResult r = kittest::run_child({}, [&] {
    TextFile f;
    ASSIGN(f, dir.sub("e.txt"));
    REWRITE(f);
    WRITESTR(f, text);
    WRITESTR(OUTPUT, text);
    READINT(f);  // 104: the default hook stops the program with it
    // Raises the 104 left by reading from an output file, so the return below is not reached and f
    // is never closed.
    IOCHECK();
    return 0;
  });
  EXPECT_EQ(r.status, 104);
  // All of OUTPUT, then the stop report.
  EXPECT_EQ(r.out.substr(0, text.size()), text);
  // The first BUFSIZE bytes went out when the buffer overflowed; the last 41 were still waiting
  // and are lost.
  EXPECT_EQ(dir.read("e.txt"), text.substr(0, kittest::BUFSIZE));
}

int poll_fails(struct pollfd*, nfds_t, int) {
  errno = ENOMEM;
  return -1;
}

// Start-up finds the closed handles with one poll, or, should poll fail,
// asks after each descriptor alone.
TEST(StandardHandles, ClosedAtStartTheyFailAndNoFileTakesThem) {
  for (bool poll_works : {true, false}) {
    SCOPED_TRACE(poll_works ? "found by poll" : "poll failing");
    kittest::TempDir dir;
    kittest::RunOptions opts;
    opts.close_stdin = true;
    opts.close_stdout = true;
    if (!poll_works)
      opts.in_child = [] { plat::set_syscall("poll", reinterpret_cast<plat::SyscallPtr>(&poll_fails)); };
    kittest::RunResult r = kittest::run_child(opts, [&] {
      plat::set_syscall("poll", nullptr);
      int fails = 0;
      READINT(INPUT);
      if (IORESULT() != 6) fails |= 1;
      WRITESTR(OUTPUT, "lost");
      WRITEEND(OUTPUT);
      if (IORESULT() != 101) fails |= 2;
      TextFile f;
      ASSIGN(f, dir.sub("f.txt"));
      REWRITE(f);
      if (IORESULT() != 0 || plat::is_std_handle(f.handle)) fails |= 4;
      WRITESTR(f, "kept");
      CLOSE(f);
      if (IORESULT() != 0) fails |= 8;
      return fails;
    });
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(dir.read("f.txt"), "kept");
  }
}

// Writing to a pipe without a reader raises SIGPIPE, which by default ends the process. Here the
// child must live on, see the failure as code 101 and return it as its status.
TEST(StandardHandles, AWriteToAClosedPipeIs101NotASignal) {
  kittest::RunOptions opts;
  opts.stdout_reader_gone = true;
  kittest::RunResult r = kittest::run_child(opts, [] {
    WRITESTR(OUTPUT, "nobody reads this");
    ENDLINE(OUTPUT);
    return IORESULT();
  });
  EXPECT_EQ(r.signal, 0);
  EXPECT_EQ(r.status, 101);
}

TEST(StandardHandles, ResetAndRewriteOfAnEmptyNameTakeTheStandardHandles) {
  kittest::RunOptions opts;
  opts.input = "7 8\r\n";
  kittest::RunResult r = kittest::run_child(opts, [] {
    TextFile in, out;
    ASSIGN(in, "");
    RESET(in);
    ASSIGN(out, "");
    REWRITE(out);
    WRITEINT(out, READINT(in));
    WRITEEND(out);  // per-statement flush: the handle is standard output
    bool flushed = out.pos == 0;
    WRITEINT(out, READINT(in));
    CLOSE(out);  // the standard handles are never released
    CLOSE(in);
    // Standard output must still work after CLOSE(out). The 8 was waiting in out until that CLOSE,
    // so it comes before this 9.
    WRITEINT(OUTPUT, 9);
    ENDLINE(OUTPUT);
    // The 50 sets a missing flush apart from a code of the runtime.
    return IORESULT() + (flushed ? 0 : 50);
  });
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "789\r\n");
}

// ---- IOCHECK and the error hook --------------------------------------------

struct Raised {
  std::uint16_t code;
  std::uintptr_t location, frame;
};

// Leaves IOCHECK by an exception, so the test goes on and can look at the three arguments instead
// of the program being stopped.
void throwing_hook(std::uint16_t code, std::uintptr_t location, std::uintptr_t frame) {
  throw Raised{code, location, frame};
}

// Cold as a whole, so that it stays in one piece: in a routine that is not,
// the compiler may move the failing path of the check, and with it the
// location, to a separate cold part (the addr2line test of the stop report
// resolves such a location to its line).
[[gnu::cold]] __attribute__((noinline)) Raised check_here(std::uintptr_t* my_frame) {
  *my_frame = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
  try {
    IOCHECK();
  } catch (const Raised& r) {
    return r;
  }
  // Reached when IOCHECK returned normally; the code 0 tells the test that nothing was raised.
  return Raised{0, 0, 0};
}

TEST(IoCheck, RaisesThePendingCodeAtItsCallerAndClearsIt) {
  rt::set_error_hook(&throwing_hook);
  rt::pending_io_code = 0;
  std::uintptr_t frame = 0;
  Raised none = check_here(&frame);
  rt::pending_io_code = 106;
  Raised r = check_here(&frame);
  // Read after the hook has thrown: the code must be gone even though IOCHECK did not return
  // normally.
  std::uint16_t after = rt::pending_code();
  // The hook is process-wide. It is removed before the comparisons, so that no later check throws
  // a Raised.
  rt::set_error_hook(nullptr);
  EXPECT_EQ(none.code, 0);
  EXPECT_EQ(r.code, 106);
  EXPECT_EQ(after, 0);
  EXPECT_EQ(r.frame, frame);
  std::uintptr_t start = reinterpret_cast<std::uintptr_t>(&check_here);
  EXPECT_GT(r.location, start);
  // The location must lie inside check_here. The 512 bytes are an upper bound for its length and
  // would have to grow with the function.
  EXPECT_LT(r.location, start + 512);
}

TEST(IoCheck, IoresultTakesTheCodeWithoutRaising) {
  rt::pending_io_code = 5;
  EXPECT_EQ(IORESULT(), 5);
  EXPECT_EQ(IORESULT(), 0);
  IOCHECK();  // nothing pending: returns
}

TEST(ReadStr, ALineTooLongForMemoryIsHeapOverflow) {
#ifdef KIT_SANITIZE
  GTEST_SKIP() << "an address-space limit cannot be combined with AddressSanitizer";
#else
  // One line far longer than the memory allowed: a sparse file of zeros.
  kittest::TempDir dir;
  const std::string name = dir.sub("long");
  int fd = open(name.c_str(), O_WRONLY | O_CREAT, 0644);
  ASSERT_GE(fd, 0);
  // Sets the length to 1 GiB without writing data. The hole reads as zeros and takes hardly any
  // disk space, and as a zero is no line break, it is all one line.
  ASSERT_EQ(ftruncate(fd, off_t{1} << 30), 0);
  close(fd);
  kittest::RunResult r = kittest::run_child({}, [&name] {
    // Ends the child at once with the code as its status, without unwinding or allocating while
    // memory is short.
    rt::set_error_hook([](std::uint16_t code, std::uintptr_t, std::uintptr_t) { _exit(code); });
    // 256 MiB of address space, a quarter of the line's length. The limit applies to the child
    // alone.
    struct rlimit lim = {256u << 20, 256u << 20};
    setrlimit(RLIMIT_AS, &lim);
    TextFile f;
    ASSIGN(f, name);
    RESET(f);
    if (IORESULT() != 0) return 1;
    READSTR(f);
    // Reached if READSTR came back in spite of the limit; 1 above means the file could not be
    // opened.
    return 2;
  });
  EXPECT_EQ(r.status, RTE_HEAP_OVERFLOW);
#endif
}

// ---- writing in large blocks -------------------------------------------------

// One statement of a run written both ways: a number, a letter or a line break.
struct Piece {
  enum Kind { UINT, INT64, LETTER, BREAK } kind;
  std::int64_t v;
};

// A run of pieces from a fixed generator: numbers at every digit count and
// at both ends of their range, letters and breaks, well over two blocks.
std::vector<Piece> some_pieces() {
  std::vector<Piece> out;
  std::uint64_t x = 88172645463325252u;
  const std::int64_t ends[] = {0, 9, 10, 99, 100, 999999999, 1000000000, 4294967295, INT64_MIN, INT64_MAX, -1};
  for (int k = 0; k < 60000; k++) {
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    switch (x % 5) {
      case 0:
        out.push_back({Piece::UINT, static_cast<std::int64_t>(x >> 32) >> (x % 31)});
        break;
      case 1:
        out.push_back({Piece::INT64, ends[(x >> 8) % 11]});
        break;
      case 2:
        out.push_back({Piece::LETTER, static_cast<std::int64_t>('a' + (x >> 8) % 26)});
        break;
      default:
        out.push_back({Piece::BREAK, 0});
    }
  }
  return out;
}

class BlockWriting : public Writing {
 protected:
  // A file `name` opened by name and given bytes waiting in its buffer;
  // `lf`: LF line breaks.
  void open_with_head(TextFile& f, const char* name, bool lf) {
    ASSIGN(f, dir_.sub(name));
    REWRITE(f);
    if (lf) rt::use_lf_line_end(f);
    WRITESTR(f, "head ");
  }
};

// The bytes are those of the text writes, whatever the line break; the
// bytes already waiting go first; and the file gets one write a full block.
TEST_F(BlockWriting, TheBytesOfTheTextWritesInWholeBlocks) {
  const std::vector<Piece> pieces = some_pieces();
  for (const bool lf : {false, true}) {
    SCOPED_TRACE(lf ? "LF" : "CR LF");
    TextFile a, b;
    open_with_head(a, "a.txt", lf);
    for (const Piece& p : pieces) {
      if (p.kind == Piece::UINT) WRITEINT64(a, p.v);
      if (p.kind == Piece::INT64) WRITEINT64(a, p.v);
      if (p.kind == Piece::LETTER) WRITECHAR(a, static_cast<char>(p.v));
      if (p.kind == Piece::BREAK) ENDLINE(a);
    }
    CLOSE(a);
    open_with_head(b, "b.txt", lf);
    WriteLog log;
    {
      rt::BlockWriter w(b);
      for (const Piece& p : pieces) {
        if (p.kind == Piece::UINT) w.put_uint(static_cast<std::uint32_t>(p.v));
        if (p.kind == Piece::INT64) w.put_int64(p.v);
        if (p.kind == Piece::LETTER) w.put_char(static_cast<char>(p.v));
        if (p.kind == Piece::BREAK) w.put_break();
      }
      EXPECT_TRUE(w.finish());
    }
    CLOSE(b);
    ASSERT_EQ(IORESULT(), 0);
    const std::string text = dir_.read("a.txt");
    ASSERT_GT(text.size(), 2u * rt::BlockWriter::BLOCK_SIZE);
    EXPECT_TRUE(dir_.read("b.txt") == text);
    std::vector<size_t> blocks(text.size() / rt::BlockWriter::BLOCK_SIZE, rt::BlockWriter::BLOCK_SIZE);
    if (text.size() % rt::BlockWriter::BLOCK_SIZE != 0) blocks.push_back(text.size() % rt::BlockWriter::BLOCK_SIZE);
    EXPECT_EQ(log.sizes, blocks);
  }
}

// A write that fails leaves 101, as a write-out of the buffer does, and
// nothing after it is written: a refused write, and one that takes part of
// the block and then nothing.
int write_calls = 0;
ssize_t refused_write(int, const void*, size_t) {
  write_calls++;
  errno = ENOSPC;
  return -1;
}
ssize_t half_write(int fd, const void* buf, size_t n) {
  return write_calls++ == 0 ? write(fd, buf, n / 2) : 0;
}

TEST_F(BlockWriting, AFailedWriteLeaves101AndWritesNothingMore) {
  for (WriteFn fail : {&refused_write, &half_write}) {
    TextFile f;
    open_with_head(f, "f.txt", false);
    write_calls = 0;
    bool room_after = false;
    {
      kittest::ScopedSyscall swap("write", fail);
      rt::BlockWriter w(f);
      for (std::uint32_t k = 0; k < 3 * rt::BlockWriter::BLOCK_SIZE / 8; k++) {
        w.put_uint(1234567);
        w.put_break();
      }
      room_after = w.room() != nullptr;
      EXPECT_FALSE(w.finish());
    }
    EXPECT_FALSE(room_after);
    EXPECT_EQ(write_calls, fail == &half_write ? 2 : 1);
    EXPECT_EQ(IORESULT(), IO_DISK_FULL);
    CLOSE(f);
    IORESULT();
  }
}

// A file that cannot be written gets the code a write statement would
// leave; a code already pending stays and nothing is written.
TEST_F(BlockWriting, AFileThatCannotBeWrittenGetsTheCodeOfAWrite) {
  TextFile closed, input;
  ASSIGN(closed, dir_.sub("closed.txt"));
  dir_.write("in.txt", "x");
  ASSIGN(input, dir_.sub("in.txt"));
  RESET(input);
  ASSERT_EQ(IORESULT(), 0);
  const struct {
    TextFile* f;
    std::uint16_t code;
  } rows[] = {{&closed, IO_NOT_OPEN}, {&input, IO_NOT_OUTPUT}};
  for (const auto& row : rows) {
    rt::BlockWriter w(*row.f);
    w.put_uint(7);
    EXPECT_FALSE(w.finish());
    EXPECT_EQ(IORESULT(), row.code);
  }
  CLOSE(input);
  TextFile out;
  ASSIGN(out, dir_.sub("out.txt"));
  REWRITE(out);
  rt::pending_io_code = IO_DISK_FULL;
  {
    rt::BlockWriter w(out);
    w.put_uint(7);
    EXPECT_FALSE(w.finish());
  }
  EXPECT_EQ(IORESULT(), IO_DISK_FULL);
  CLOSE(out);
  EXPECT_EQ(dir_.read("out.txt"), "");
}

}  // namespace
