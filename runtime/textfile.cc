// Checked text files: assigning, opening and closing, the pending code and
// the standard files. Reading is in textread.cc, writing in textwrite.cc.
// Nothing here calls the operating system directly; everything goes through
// runtime/platform.h.
#include "runtime/textfile.h"

#include <cstring>

#include "runtime/rterror.h"
#include "runtime/textfile_internal.h"

// Plain globals: the programs run one thread, and under mingw every access
// to a thread-local variable is a call.
TextFile INPUT;
TextFile OUTPUT;

namespace rt {
std::uint16_t pending_io_code = 0;
int default_linebreak_style = 1;
bool ctrl_z_is_eof = true;
}  // namespace rt

namespace rt {
namespace detail {

void set_linebreak(TextFile& f) {
  switch (rt::default_linebreak_style) {
    case 0:
      f.linebreak[0] = 10;
      f.linebreak_len = 1;
      break;
    case 2:
      f.linebreak[0] = 13;
      f.linebreak_len = 1;
      break;
    default:
      f.linebreak[0] = 13;
      f.linebreak[1] = 10;
      f.linebreak_len = 2;
      break;
  }
}

}  // namespace detail

void use_platform_line_end(TextFile& f) {
#ifdef _WIN32
  f.linebreak[0] = 13;
  f.linebreak[1] = 10;
  f.linebreak_len = 2;
#else
  f.linebreak[0] = 10;
  f.linebreak_len = 1;
#endif
}

void use_lf_line_end(TextFile& f) {
  f.linebreak[0] = 10;
  f.linebreak_len = 1;
}

namespace detail {

// The one platform write of a buffer, here beside the closing that needs it.
bool write_bytes(plat::Handle h, const std::uint8_t* p, std::uint32_t n) {
  if (n == 0) return true;
  std::uint32_t put = 0;
  std::uint16_t err = plat::write(h, p, n, &put);
  if (err != 0 || (put < n && !plat::short_write_is_complete(h))) {
    fail(IO_DISK_FULL);
    return false;
  }
  return true;
}

bool write_out(TextFile& f) {
  const std::uint32_t n = f.pos;
  f.pos = 0;
  return write_bytes(f.handle, f.buf, n);
}

}  // namespace detail
}  // namespace rt

using namespace rt::detail;

// ---- opening and closing ---------------------------------------------------

namespace {

// Write out (for output) and release the handle unless it is a standard one.
// The file is closed even when the write-out fails. A file written whole
// takes its target's place now, or, after any failure, is removed.
void close_open_file(TextFile& f) {
  if (f.whole) {
    if (write_out(f)) {
      if (std::uint16_t err = plat::finish_whole(f.handle)) fail(err);
    } else {
      plat::abandon_whole(f.handle);
    }
    f.whole = false;
  } else {
    if (f.state == FileState::OUTPUT_OPEN) write_out(f);
    if (!plat::is_std_handle(f.handle)) plat::close(f.handle);
  }
  f.handle = plat::INVALID_HANDLE;
  f.state = FileState::CLOSED;
  f.pos = 0;
  f.end = 0;
  f.flush_each_statement = false;
}

bool is_open_state(FileState s) { return s == FileState::INPUT_OPEN || s == FileState::OUTPUT_OPEN; }

bool is_open(const TextFile& f) { return is_open_state(f.state); }

bool for_output(plat::Mode mode) { return mode != plat::Mode::READ && mode != plat::Mode::READ_OWN; }

// `path`, when given, names the file in place of f's name; without either,
// f is the standard stream of its direction.
void open_file(TextFile& f, const std::u16string* path, plat::Mode mode) {
  if (rt::pending_io_code != 0) return;
  if (f.state == FileState::UNASSIGNED) {
    fail(IO_NOT_ASSIGNED);
    return;
  }
  if (is_open(f)) {
    close_open_file(f);
    // A failed write-out of the old contents is reported; the new open is
    // not attempted while that code is pending.
    if (rt::pending_io_code != 0) return;
  }
  f.pos = 0;
  f.end = 0;
  f.flush_each_statement = false;
  const bool output = for_output(mode);
  plat::Handle h = plat::INVALID_HANDLE;
  if (path == nullptr && f.name_len == 0) {
    h = plat::std_handle(output ? plat::STD_OUT : plat::STD_IN);
  } else {
    bool whole = false;
    std::uint16_t err =
        plat::open(path != nullptr ? *path : plat::name_path(std::string(f.name, f.name_len)), mode, &h, &whole);
    if (err != 0) {
      fail(err);
      f.state = FileState::CLOSED;
      f.handle = plat::INVALID_HANDLE;
      return;
    }
    f.whole = whole;
  }
  f.handle = h;
  f.state = output ? FileState::OUTPUT_OPEN : FileState::INPUT_OPEN;
  f.flush_each_statement = output && plat::is_std_handle(h);
}

}  // namespace

// An open TextFile is closed first as by CLOSE (its output written out, its
// handle released); ASSIGN sets no code of its own, but a failed write-out
// of that output leaves 101 like CLOSE does. A name longer than 255 bytes is
// cut to its first 255.
void ASSIGN(TextFile& f, const std::string& name) {
  if (is_open(f)) close_open_file(f);
  std::size_t n = name.size() < std::size_t{TEXTFILE_NAMESIZE} ? name.size() : std::size_t{TEXTFILE_NAMESIZE};
  std::memcpy(f.name, name.data(), n);
  f.name[n] = '\0';
  f.name_len = static_cast<decltype(f.name_len)>(n);
  f.state = FileState::CLOSED;
  f.handle = plat::INVALID_HANDLE;
  f.pos = 0;
  f.end = 0;
  f.flush_each_statement = false;
  set_linebreak(f);
}

void RESET(TextFile& f) { open_file(f, nullptr, plat::Mode::READ); }

void REWRITE(TextFile& f) { open_file(f, nullptr, plat::Mode::WRITE); }

void reset_path(TextFile& f, const std::u16string& path) {
  ASSIGN(f, "");
  open_file(f, &path, plat::Mode::READ);
}

void rewrite_path(TextFile& f, const std::u16string& path) {
  ASSIGN(f, "");
  open_file(f, &path, plat::Mode::WRITE);
}

void rewrite_handle(TextFile& f, plat::Handle h) {
  ASSIGN(f, "");
  f.handle = h;
  f.state = FileState::OUTPUT_OPEN;
}

void reset_nofollow(TextFile& f) { open_file(f, nullptr, plat::Mode::READ_OWN); }

void reset_path_nofollow(TextFile& f, const std::u16string& path) {
  ASSIGN(f, "");
  open_file(f, &path, plat::Mode::READ_OWN);
}

void rewrite_whole(TextFile& f) { open_file(f, nullptr, plat::Mode::WRITE_WHOLE); }

void rewrite_path_whole(TextFile& f, const std::u16string& path) {
  ASSIGN(f, "");
  open_file(f, &path, plat::Mode::WRITE_WHOLE);
}

void CLOSE(TextFile& f) {
  if (rt::pending_io_code != 0) return;
  if (!is_open(f)) {
    fail(IO_NOT_OPEN);
    return;
  }
  close_open_file(f);
}

// ---- the pending code ------------------------------------------------------

void rt::raise_pending_io() {
  std::uint16_t code = rt::pending_io_code;
  rt::pending_io_code = 0;
  rt::raise_from_check(code, __builtin_return_address(0), __builtin_frame_address(0));
}

std::uint16_t IORESULT() {
  std::uint16_t code = rt::pending_io_code;
  rt::pending_io_code = 0;
  return code;
}

namespace rt {

void textfile_init() {
  set_exit_writer([] { flush_output(OUTPUT); });
  ASSIGN(INPUT, "");
  INPUT.handle = plat::std_handle(plat::STD_IN);
  INPUT.state = FileState::INPUT_OPEN;
  ASSIGN(OUTPUT, "");
  OUTPUT.handle = plat::std_handle(plat::STD_OUT);
  OUTPUT.state = FileState::OUTPUT_OPEN;
  OUTPUT.flush_each_statement = true;
}

void flush_output(TextFile& f) {
  if (f.state == FileState::OUTPUT_OPEN) write_out(f);
}

}  // namespace rt
