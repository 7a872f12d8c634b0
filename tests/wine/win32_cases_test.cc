// Windows-only cases, run under Wine against the kit's .exe files: a file
// held open by another process, folder paths with non-ASCII characters, a
// starting folder longer than 260 characters, the error numbers of missing
// files and folders, and the stop report after processor faults.
//
// Usage: win32_cases_test <folder of ticketjudge.exe, game.exe, casegen.exe>
// (fault_probe.exe is looked up next to this program).
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/platform.h"
#include "tests/wine/check.h"

namespace {

std::wstring g_bin_dir;
std::wstring g_probe;

std::wstring widen(const std::string& utf8) {
  if (utf8.empty()) return std::wstring();
  int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring out(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), &out[0], n);
  return out;
}

std::string narrow(const std::wstring& wide) {
  if (wide.empty()) return std::string();
  int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), &out[0], n, nullptr, nullptr);
  return out;
}

// Paths longer than MAX_PATH need the \\?\ form for the file calls below.
std::wstring long_form(const std::wstring& path) { return path.size() < 200 ? path : L"\\\\?\\" + path; }

struct RunResult {
  std::string out;
  std::string err;  // standard error, kept apart
  DWORD status = 0xFFFFFFFF;
  bool timed_out = false;
};

// Stands for "no handle at all" as a program's standard input or output.
HANDLE const NO_HANDLE = INVALID_HANDLE_VALUE;

// Runs a program with the given bytes on its standard input (then closed)
// and collects its standard output and exit status. With `out` (an
// inheritable handle), standard output goes there instead; NO_HANDLE starts
// the program without one (GetStdHandle gives it NULL), and so does
// `in` = NO_HANDLE for standard input; another `in` (inheritable) is its
// standard input instead of the bytes.
RunResult run(const std::wstring& exe, const std::wstring& cwd, const std::string& input, HANDLE out = nullptr,
              HANDLE in = nullptr, const std::wstring& args = L"") {
  RunResult result;
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  HANDLE in_read, in_write, out_read, out_write, err_read, err_write;
  if (!CreatePipe(&in_read, &in_write, &inherit, 1 << 16) || !CreatePipe(&out_read, &out_write, &inherit, 1 << 16) ||
      !CreatePipe(&err_read, &err_write, &inherit, 1 << 16)) {
    wcheck::fail_at(__FILE__, __LINE__, "CreatePipe failed");
    return result;
  }
  SetHandleInformation(in_write, HANDLE_FLAG_INHERIT, 0);
  SetHandleInformation(out_read, HANDLE_FLAG_INHERIT, 0);
  SetHandleInformation(err_read, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOW si;
  std::memset(&si, 0, sizeof si);
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdInput = in == NO_HANDLE ? nullptr : in ? in : in_read;
  si.hStdOutput = out == NO_HANDLE ? nullptr : out ? out : out_write;
  si.hStdError = err_write;
  PROCESS_INFORMATION pi;
  std::wstring cmdline = L"\"" + exe + L"\"" + (args.empty() ? L"" : L" " + args);
  BOOL started = CreateProcessW(exe.c_str(), &cmdline[0], nullptr, nullptr, TRUE, 0, nullptr,
                                cwd.empty() ? nullptr : cwd.c_str(), &si, &pi);
  CloseHandle(in_read);
  CloseHandle(out_write);
  CloseHandle(err_write);
  if (!started) {
    wcheck::fail_at(__FILE__, __LINE__, "cannot start " + narrow(exe) + ": error " + std::to_string(GetLastError()));
    CloseHandle(in_write);
    CloseHandle(out_read);
    CloseHandle(err_read);
    return result;
  }
  DWORD put = 0;
  if (!input.empty()) WriteFile(in_write, input.data(), static_cast<DWORD>(input.size()), &put, nullptr);
  CloseHandle(in_write);
  DWORD start = GetTickCount();
  for (;;) {
    DWORD avail = 0;
    bool open = PeekNamedPipe(out_read, nullptr, 0, nullptr, &avail, nullptr) != 0;
    if (open && avail > 0) {
      char buf[4096];
      DWORD got = 0;
      if (ReadFile(out_read, buf, sizeof buf, &got, nullptr) && got > 0) result.out.append(buf, got);
      continue;
    }
    if (!open || WaitForSingleObject(pi.hProcess, 0) == WAIT_OBJECT_0) {
      // Drain what the pipe still holds.
      DWORD got = 0;
      char buf[4096];
      while (PeekNamedPipe(out_read, nullptr, 0, nullptr, &avail, nullptr) && avail > 0 &&
             ReadFile(out_read, buf, sizeof buf, &got, nullptr) && got > 0)
        result.out.append(buf, got);
      if (WaitForSingleObject(pi.hProcess, 0) == WAIT_OBJECT_0) break;
    }
    if (GetTickCount() - start > 30000) {
      TerminateProcess(pi.hProcess, 0xDEAD);
      result.timed_out = true;
      break;
    }
    Sleep(1);
  }
  WaitForSingleObject(pi.hProcess, INFINITE);
  GetExitCodeProcess(pi.hProcess, &result.status);
  CloseHandle(pi.hProcess);
  CloseHandle(pi.hThread);
  CloseHandle(out_read);
  // A few diagnostic lines at most: they fit in the pipe's buffer.
  DWORD avail = 0, got = 0;
  char buf[4096];
  while (PeekNamedPipe(err_read, nullptr, 0, nullptr, &avail, nullptr) && avail > 0 &&
         ReadFile(err_read, buf, sizeof buf, &got, nullptr) && got > 0)
    result.err.append(buf, got);
  CloseHandle(err_read);
  return result;
}

std::wstring program(const char* name) { return g_bin_dir + L"\\" + widen(name) + L".exe"; }

// A fresh folder under the system's temporary folder, removed at the end.
class TempDir {
 public:
  TempDir() {
    wchar_t base[MAX_PATH + 1];
    GetTempPathW(MAX_PATH + 1, base);
    for (unsigned n = GetTickCount();; n++) {
      path_ = std::wstring(base) + L"kitw-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(n);
      if (CreateDirectoryW(path_.c_str(), nullptr)) break;
    }
  }
  ~TempDir() { remove_tree(path_); }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::wstring& path() const { return path_; }
  std::wstring sub(const std::wstring& rel) const { return path_ + L"\\" + rel; }

  void mkdir(const std::wstring& rel) const {
    std::wstring full = sub(rel);
    for (std::size_t i = path_.size() + 1; i <= full.size(); i++)
      if (i == full.size() || full[i] == L'\\') CreateDirectoryW(long_form(full.substr(0, i)).c_str(), nullptr);
  }

  void write(const std::wstring& rel, const std::string& bytes) const {
    HANDLE h = CreateFileW(long_form(sub(rel)).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
      wcheck::fail_at(__FILE__, __LINE__, "cannot write " + narrow(rel));
      return;
    }
    DWORD put = 0;
    WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &put, nullptr);
    CloseHandle(h);
  }

  std::string read(const std::wstring& rel) const {
    std::string out;
    HANDLE h = CreateFileW(long_form(sub(rel)).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return "<missing>";
    char buf[4096];
    DWORD got = 0;
    while (ReadFile(h, buf, sizeof buf, &got, nullptr) && got > 0) out.append(buf, got);
    CloseHandle(h);
    return out;
  }

 private:
  static void remove_tree(const std::wstring& dir) {
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW(long_form(dir + L"\\*").c_str(), &fd);
    if (h != INVALID_HANDLE_VALUE) {
      do {
        std::wstring name = fd.cFileName;
        if (name == L"." || name == L"..") continue;
        std::wstring full = dir + L"\\" + name;
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
          remove_tree(full);
        } else {
          DeleteFileW(long_form(full).c_str());
        }
      } while (FindNextFileW(h, &fd));
      FindClose(h);
    }
    RemoveDirectoryW(long_form(dir).c_str());
  }

  std::wstring path_;
};

// The case of the lottery task's example: tickets 5 3 5 3 7 7, ALPHA 10,
// BETA 5; clients 2 and 4 hold the lucky number 3.
const char kCase[] = "6 10 5\r\n5\r\n3\r\n5\r\n3\r\n7\r\n7\r\n";
const char kAnswer[] = "50 2\r\n2 4\r\n";
const char kAccepted[] =
    "Checking the first line: \r\n  . Answer: 50 2\r\n  . Output: 50 2\r\nChecking lucky clients...\r\n"
    "Correct\r\n1.0\r\n";
const char kNotOpen[] = "File not open\r\n0.0\r\n";

// Holds a file open the way another program would: by default for writing,
// with no sharing at all; a reader shares with other readers.
class Holder {
 public:
  explicit Holder(const std::wstring& path, bool reader = false) {
    h_ = CreateFileW(path.c_str(), reader ? GENERIC_READ : GENERIC_READ | GENERIC_WRITE, reader ? FILE_SHARE_READ : 0,
                     nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    WCHECK(h_ != INVALID_HANDLE_VALUE);
  }
  ~Holder() { release(); }
  Holder(const Holder&) = delete;
  Holder& operator=(const Holder&) = delete;
  void release() {
    if (h_ != INVALID_HANDLE_VALUE) CloseHandle(h_);
    h_ = INVALID_HANDLE_VALUE;
  }

 private:
  HANDLE h_;
};

bool starts_with(const std::string& s, const std::string& prefix) { return s.compare(0, prefix.size(), prefix) == 0; }

// ---- error numbers of missing files and folders ----------------------------

WCASE(MissingFileIsError2AndMissingFolderError3) {
  TempDir dir;
  dir.mkdir(L"there");
  SetCurrentDirectoryW(dir.path().c_str());
  struct {
    const char* name;
    DWORD err;
  } rows[] = {{"nosuch.txt", 2}, {"there\\nosuch.txt", 2}, {"nowhere\\x.txt", 3}, {"there\\nowhere\\x.txt", 3}};
  for (const auto& row : rows) {
    WTRACE(row.name);
    HANDLE h = CreateFileA(row.name, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    WCHECK(h == INVALID_HANDLE_VALUE);
    WCHECK_EQ(GetLastError(), row.err);
    plat::Handle ph = 0;
    WCHECK_EQ(plat::open(plat::name_path(row.name), plat::Mode::READ, &ph), row.err);
    WCHECK_EQ(ph, plat::INVALID_HANDLE);
  }
  plat::Handle ph = 0;
  WCHECK_EQ(plat::open(u"nowhere\\x.txt", plat::Mode::WRITE, &ph), 3);
  // A folder cannot be opened as a file: access denied.
  WCHECK_EQ(plat::open(u"there", plat::Mode::READ, &ph), 5);
  wchar_t tmp[MAX_PATH + 1];
  GetTempPathW(MAX_PATH + 1, tmp);
  SetCurrentDirectoryW(tmp);

  RunResult r = run(program("game"), dir.path(), "");
  WCHECK_EQ(r.status, 2u);
  WCHECK(starts_with(r.out, "Runtime error 2 at $"));
}

// ---- a file held open by another process -----------------------------------

WCASE(FileHeldOpenByAnotherProcessIsAccessDenied) {
  TempDir dir;
  dir.write(L"game.inp", "1\r\n1 0 0 0\r\n");
  {
    Holder hold(dir.sub(L"game.inp"));
    RunResult r = run(program("game"), dir.path(), "");
    WCHECK_EQ(r.status, 5u);
    WCHECK(starts_with(r.out, "Runtime error 5 at $"));

    // REWRITE of a held file fails before it could empty it.
    r = run(program("casegen"), dir.path(), "3\r\n");
    WCHECK_EQ(r.status, 5u);
    WCHECK(r.out.find("Runtime error 5 at $") != std::string::npos);
  }
  WCHECK_EQ(dir.read(L"game.inp"), std::string("1\r\n1 0 0 0\r\n"));
  RunResult r = run(program("game"), dir.path(), "");
  WCHECK_EQ(r.status, 0u);
  WCHECK_EQ(dir.read(L"game.out"), std::string("B\r\n"));

  // Another reader: the file is read all the same, and still not written.
  Holder reader(dir.sub(L"game.inp"), true);
  r = run(program("game"), dir.path(), "");
  WCHECK_EQ(r.status, 0u);
  WCHECK_EQ(dir.read(L"game.out"), std::string("B\r\n"));
  r = run(program("casegen"), dir.path(), "3\r\n");
  WCHECK_EQ(r.status, 5u);
  WCHECK_EQ(dir.read(L"game.inp"), std::string("1\r\n1 0 0 0\r\n"));
}

// The names in a folder that start with `prefix`.
std::vector<std::string> names_starting(const TempDir& dir, const std::wstring& prefix) {
  std::vector<std::string> names;
  WIN32_FIND_DATAW fd;
  HANDLE h = FindFirstFileW((dir.sub(prefix) + L"*").c_str(), &fd);
  if (h == INVALID_HANDLE_VALUE) return names;
  do {
    names.push_back(narrow(fd.cFileName));
  } while (FindNextFileW(h, &fd));
  FindClose(h);
  return names;
}

// Every file that the options write goes to a file of its own, which
// MoveFileExW puts over the target only when whole. A target that another
// program holds, for reading or writing, or that is read-only, is neither
// replaced nor touched, and nothing is left beside it; a replaced target
// keeps its hidden attribute.
WCASE(WholeFilesNeverReplaceAHeldOrReadOnlyFile) {
  const struct {
    const char* program;
    const wchar_t* args;
    const wchar_t* target;
    unsigned failure;
  } commands[] = {
      {"casegen", L"--seed 0 --count 2", L"game.inp", 5},
      {"ticketgen", L"--seed 0 --n 3 --output t.in", L"t.in", 5},
      {"game", L"--input g.in --output g.out", L"g.out", 5},
      {"ticketjudge", L"--answer case.in ans.out", L"ans.out", 3},
  };
  const std::string earlier = "earlier\r\n";
  for (const auto& c : commands) {
    WTRACE(c.program);
    TempDir dir;
    dir.write(L"g.in", "1\r\n1 0 0 1\r\n");
    dir.write(L"case.in", "3 10 5\r\n7\r\n8\r\n7\r\n");
    dir.write(c.target, earlier);
    for (const int how : {0, 1, 2}) {
      WTRACE(how == 0 ? "held by a writer" : how == 1 ? "held by a reader" : "read-only");
      {
        Holder hold(dir.sub(c.target), how == 1);
        if (how == 2) {
          hold.release();
          WCHECK(SetFileAttributesW(dir.sub(c.target).c_str(), FILE_ATTRIBUTE_READONLY));
        }
        RunResult r = run(program(c.program), dir.path(), "", nullptr, nullptr, c.args);
        WCHECK_EQ(r.status, c.failure);
        // With options a stop reports on standard error.
        WCHECK_EQ(r.out, std::string());
        // game and ticketgen name the file and the reason on a line before
        // the report; casegen, whose file is always game.inp, does not.
        if (c.failure == 5) {
          const std::size_t report = r.err.find("Runtime error 5 at $");
          WCHECK(report != std::string::npos);
          if (std::string(c.program) == "casegen")
            WCHECK_EQ(report, 0u);
          else
            WCHECK(starts_with(r.err, std::string(c.program) + ": cannot open ") && report != std::string::npos &&
                   report >= 2 && r.err.find("\r\n") == report - 2);
        }
      }
      SetFileAttributesW(dir.sub(c.target).c_str(), FILE_ATTRIBUTE_NORMAL);
      WCHECK_EQ(dir.read(c.target), earlier);
      WCHECK_EQ(names_starting(dir, c.target).size(), 1u);
    }
    WCHECK(SetFileAttributesW(dir.sub(c.target).c_str(), FILE_ATTRIBUTE_HIDDEN));
    RunResult r = run(program(c.program), dir.path(), "", nullptr, nullptr, c.args);
    WCHECK_EQ(r.status, 0u);
    WCHECK(dir.read(c.target) != earlier);
    WCHECK(GetFileAttributesW(dir.sub(c.target).c_str()) & FILE_ATTRIBUTE_HIDDEN);
    WCHECK_EQ(names_starting(dir, c.target).size(), 1u);
  }
}

// An output that is the file on a standard stream of a Windows program (Wine
// hands a Linux descriptor over without its identity, so the end-to-end
// rows of streams run on Linux only): a usage error, nothing touched.
WCASE(AnOutputOnTheFileOfAStandardStreamIsAUsageError) {
  TempDir dir;
  const std::string games = "1\r\n1 0 0 1\r\n", lottery = "3 10 5\r\n7\r\n8\r\n7\r\n";
  dir.write(L"g.in", games);
  dir.write(L"c.in", lottery);
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  HANDLE in = CreateFileW(dir.sub(L"g.in").c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  WCHECK(in != INVALID_HANDLE_VALUE);
  RunResult r = run(program("game"), dir.path(), "", nullptr, in, L"--input - --output g.in");
  CloseHandle(in);
  WCHECK_EQ(r.status, 64u);
  HANDLE out = CreateFileW(dir.sub(L"c.in").c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  WCHECK(out != INVALID_HANDLE_VALUE);
  r = run(program("ticketjudge"), dir.path(), "", out, nullptr, L"--answer c.in");
  CloseHandle(out);
  WCHECK_EQ(r.status, 3u);
  WCHECK_EQ(dir.read(L"g.in"), games);
  WCHECK_EQ(dir.read(L"c.in"), lottery);
}

// A symbolic link as the participant's answer, where the system can make
// one (Windows with the right to make links; not Wine 8, whose
// CreateSymbolicLinkW reports success and makes nothing): refused, never
// followed to the other participant's answer.
WCASE(SymbolicLinkAsTheAnswerIsRefused) {
  TempDir dir;
  dir.mkdir(L"case");
  dir.write(L"case\\LOTTERY.INP", kCase);
  dir.mkdir(L"alice");
  dir.write(L"alice\\LOTTERY.OUT", kAnswer);
  dir.mkdir(L"mallory");
  const std::wstring link = dir.sub(L"mallory\\LOTTERY.OUT");
  CreateSymbolicLinkW(link.c_str(), L"..\\alice\\LOTTERY.OUT", SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE);
  const DWORD attributes = GetFileAttributesW(link.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT))
    WSKIP("this system makes no symbolic link");
  RunResult r = run(program("ticketjudge"), dir.path(), "case\r\nmallory\r\n");
  WCHECK_EQ(r.out, std::string(kNotOpen));
  WCHECK_EQ(r.err, "ticketjudge: cannot open " + narrow(link) + ": A symbolic link\r\n");
}

WCASE(CheckerWithAHeldFileRejectsWithFileNotOpen) {
  TempDir dir;
  dir.write(L"LOTTERY.INP", kCase);
  dir.write(L"LOTTERY.OUT", kAnswer);
  std::string lines = narrow(dir.path()) + "\r\n" + narrow(dir.path()) + "\r\n";
  for (const wchar_t* held : {L"LOTTERY.INP", L"LOTTERY.OUT"}) {
    WTRACE(narrow(held));
    Holder hold(dir.sub(held));
    RunResult r = run(program("ticketjudge"), dir.path(), lines);
    WCHECK_EQ(r.out, std::string(kNotOpen));
    WCHECK_EQ(r.status, 0u);
    // The organiser learns which file, and why, on standard error.
    WCHECK(starts_with(r.err, "ticketjudge: cannot open " + narrow(dir.sub(held)) + ": "));
    WCHECK(r.err.size() > 2 && r.err.compare(r.err.size() - 2, 2, "\r\n") == 0);
  }
  RunResult r = run(program("ticketjudge"), dir.path(), lines);
  WCHECK_EQ(r.out, std::string(kAccepted));
  WCHECK_EQ(r.err, std::string());
  Holder reader(dir.sub(L"LOTTERY.INP"), true);
  r = run(program("ticketjudge"), dir.path(), lines);
  WCHECK_EQ(r.out, std::string(kAccepted));
}

// A device is not held by its writer: two jobs may send their output to
// NUL at the same time.
WCASE(DevicesAreSharedByTheirWriters) {
  for (const char* name : {"NUL", "Z:\\dev\\null"}) {
    WTRACE(name);
    plat::Handle first = plat::INVALID_HANDLE, second = plat::INVALID_HANDLE;
    WCHECK_EQ(plat::open(plat::name_path(name), plat::Mode::WRITE, &first), 0);
    WCHECK_EQ(plat::open(plat::name_path(name), plat::Mode::WRITE, &second), 0);
    if (first != plat::INVALID_HANDLE) plat::close(first);
    if (second != plat::INVALID_HANDLE) plat::close(second);
  }
}

// ---- a full disk -----------------------------------------------------------

// Wine's Z:\dev\full fails every write with ERROR_DISK_FULL, as a full disk
// does: standard output there.
WCASE(StandardOutputOnAFullDevice) {
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  HANDLE full = CreateFileW(L"Z:\\dev\\full", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (full == INVALID_HANDLE_VALUE) WSKIP("no Z:\\dev\\full");
  DWORD put = 0;
  WCHECK(!WriteFile(full, "x", 1, &put, nullptr));
  WCHECK_EQ(GetLastError(), static_cast<DWORD>(ERROR_DISK_FULL));

  TempDir gen;
  // casegen cannot show its prompt: 101.
  RunResult r = run(program("casegen"), gen.path(), "3\r\n", full);
  WCHECK_EQ(r.status, 101u);
  TempDir dir;
  // game writes nothing there; its stop report is lost, its code is kept.
  r = run(program("game"), dir.path(), "", full);
  WCHECK_EQ(r.status, 2u);
  dir.write(L"game.inp", "1\r\n1 0 0 0\r\n");
  r = run(program("game"), dir.path(), "", full);
  WCHECK_EQ(r.status, 0u);
  WCHECK_EQ(dir.read(L"game.out"), std::string("B\r\n"));
  // The checker's handler cannot write its message either: 217.
  dir.write(L"LOTTERY.INP", kCase);
  dir.write(L"LOTTERY.OUT", kAnswer);
  std::string lines = narrow(dir.path()) + "\r\n" + narrow(dir.path()) + "\r\n";
  r = run(program("ticketjudge"), dir.path(), lines, full);
  WCHECK_EQ(r.status, 217u);
  CloseHandle(full);
}

// ---- no standard handles ----------------------------------------------------

// A program started without standard input or output: its reads fail with
// "invalid handle" (6) and its write-outs with 101, as on Linux with the
// descriptor closed.
WCASE(ProgramsWithoutStandardHandlesStopWithTheirCodes) {
  TempDir dir;
  RunResult r = run(program("casegen"), dir.path(), "", nullptr, NO_HANDLE);
  WCHECK_EQ(r.status, 6u);
  WCHECK(starts_with(r.out, "nhap n: Runtime error 6 at $"));
  r = run(program("casegen"), dir.path(), "3\r\n", NO_HANDLE);
  WCHECK_EQ(r.status, 101u);
  dir.write(L"LOTTERY.INP", kCase);
  dir.write(L"LOTTERY.OUT", kAnswer);
  std::string lines = narrow(dir.path()) + "\r\n" + narrow(dir.path()) + "\r\n";
  r = run(program("ticketjudge"), dir.path(), lines, NO_HANDLE);
  WCHECK_EQ(r.status, 217u);
  r = run(program("ticketjudge"), dir.path(), "", nullptr, NO_HANDLE);
  WCHECK_EQ(r.out, std::string(kNotOpen));
  WCHECK_EQ(r.status, 0u);
}

// ---- a closed pipe ------------------------------------------------------------

// Standard output a pipe whose reader has gone: with options game and
// ticketgen say so in place of the stop report, with status 101, and
// --answer in its FAIL line, with status 3, as on Linux.
WCASE(AClosedPipeIsNamedAsSuch) {
  const struct {
    const char* program;
    const wchar_t* args;
    unsigned status;
    std::string err;
  } rows[] = {
      {"game", L"--input g.in --output -", 101,
       "game: cannot write standard output: the pipe was closed by its reader\r\n"},
      {"ticketgen", L"--seed 0 --n 3", 101,
       "ticketgen: cannot write standard output: the pipe was closed by its reader\r\n"},
      {"ticketjudge", L"--answer case.in", 3, "FAIL answer standard output: the pipe was closed by its reader\r\n"},
  };
  for (const auto& row : rows) {
    WTRACE(row.program);
    TempDir dir;
    dir.write(L"g.in", "1\r\n1 0 0 1\r\n");
    dir.write(L"case.in", "3 10 5\r\n7\r\n8\r\n7\r\n");
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    HANDLE read_end = nullptr, write_end = nullptr;
    WCHECK(CreatePipe(&read_end, &write_end, &inherit, 1 << 16));
    CloseHandle(read_end);
    const RunResult r = run(program(row.program), dir.path(), "", write_end, nullptr, row.args);
    CloseHandle(write_end);
    WCHECK_EQ(r.status, row.status);
    WCHECK_EQ(r.err, row.err);
  }
}

// ---- folder lines with non-ASCII characters --------------------------------

// The folder lines are UTF-8; the system is given the same characters in
// UTF-16 (an emoji as a surrogate pair). The starting folder holds no files,
// so any folder that is not entered ends in "File not open".
WCASE(NonAsciiFolderLinesReachTheSystemAsTheSameCharacters) {
  TempDir dir;
  const std::string case_dir = "\xC4\x90\xE1\xBB\x81 thi \xC3\xBC";               // "Đề thi ü"
  const std::string part_dir = "b\xC3\xA0i l\xC3\xA0m \xF0\x9F\x98\x80 \xE2\x82\xAC";  // "bài làm 😀 €"
  dir.mkdir(L"start");
  dir.mkdir(widen(case_dir));
  dir.mkdir(widen(part_dir));
  dir.write(widen(case_dir) + L"\\LOTTERY.INP", kCase);
  dir.write(widen(part_dir) + L"\\LOTTERY.OUT", kAnswer);
  std::string root = narrow(dir.path());
  struct {
    const char* what;
    std::string input;
    std::string out;
  } rows[] = {
      {"absolute, CR LF", root + "\\" + case_dir + "\r\n" + root + "\\" + part_dir + "\r\n", kAccepted},
      {"absolute, LF", root + "\\" + case_dir + "\n" + root + "\\" + part_dir + "\n", kAccepted},
      {"relative to the starting folder", "..\\" + case_dir + "\r\n..\\" + part_dir + "\r\n", kAccepted},
      // The same names in Latin-1 are no UTF-8: their characters decode to "?".
      {"Latin-1", root + "\\b\xE0i l\xE0m\r\n" + root + "\\" + part_dir + "\r\n", kNotOpen},
  };
  for (const auto& row : rows) {
    WTRACE(row.what);
    RunResult r = run(program("ticketjudge"), dir.sub(L"start"), row.input);
    WCHECK_EQ(r.out, row.out);
    WCHECK_EQ(r.status, 0u);
  }
}

// ---- a starting folder longer than MAX_PATH --------------------------------

// What the checker does with its starting folder: save it, enter another
// folder, and return to the saved one. Wine cannot start a process in a
// folder longer than MAX_PATH (it falls back to the Windows folder), so this
// runs the platform layer in this process.
WCASE(WorkingFolderLongerThanMaxPathIsSavedAndEnteredAgain) {
  TempDir dir;
  std::wstring deep;
  for (int i = 0; i < 6; i++) deep += (i ? L"\\" : L"") + std::wstring(50, static_cast<wchar_t>(L'a' + i));
  dir.mkdir(deep);
  std::wstring start = dir.sub(deep);
  WCHECK(start.size() > MAX_PATH);
  wchar_t tmp[MAX_PATH + 1];
  GetTempPathW(MAX_PATH + 1, tmp);
  if (!SetCurrentDirectoryW(start.c_str())) WSKIP("this system cannot enter a folder longer than MAX_PATH");
  std::u16string saved;
  WCHECK(plat::get_cwd(&saved));
  WCHECK(std::wstring(saved.begin(), saved.end()) == start);
  WCHECK(plat::set_cwd(std::u16string(tmp, tmp + std::wcslen(tmp))));
  WCHECK(plat::set_cwd(saved));
  std::u16string again;
  WCHECK(plat::get_cwd(&again));
  WCHECK(again == saved);
  SetCurrentDirectoryW(tmp);
}

// ---- stop reports after faults and failed checks ---------------------------

struct Place {
  unsigned long begin = 0, end = 0;
};

struct Report {
  std::map<std::string, Place> places;
  unsigned code = 0;
  unsigned long location = 0;
  std::vector<unsigned long> chain;
  bool well_formed = false;
  std::string text;
};

// The probe's place lines, then the report: "Runtime error <code> at $X",
// "  $X", the chain lines "  $Y", an empty line; every line ends in CR LF.
Report probe(const std::string& scenario, DWORD* status) {
  Report rep;
  RunResult r = run(g_probe, L"", scenario + "\r\n");
  *status = r.status;
  std::size_t sep = r.out.find("---\r\n");
  if (sep == std::string::npos) {
    rep.text = r.out;
    return rep;
  }
  std::istringstream places(r.out.substr(0, sep));
  std::string name;
  Place p;
  while (places >> name >> std::hex >> p.begin >> p.end) rep.places[name] = p;
  rep.text = r.out.substr(sep + 5);
  std::smatch m;
  std::regex form("Runtime error ([0-9]+) at \\$([0-9A-F]{8})\r\n  \\$\\2\r\n((?:  \\$[0-9A-F]{8}\r\n)*)\r\n");
  if (!std::regex_match(rep.text, m, form)) return rep;
  rep.well_formed = true;
  rep.code = static_cast<unsigned>(std::stoul(m[1].str()));
  rep.location = std::stoul(m[2].str(), nullptr, 16);
  std::string chain = m[3].str();
  for (std::size_t i = 0; i + 13 <= chain.size(); i += 13) rep.chain.push_back(std::stoul(chain.substr(i + 3, 8), nullptr, 16));
  return rep;
}

bool inside(const Report& rep, unsigned long addr, const std::string& routine) {
  auto it = rep.places.find(routine);
  return it != rep.places.end() && addr >= it->second.begin && addr < it->second.end;
}

struct ProbeRow {
  const char* scenario;
  unsigned code;
  const char* where;                 // the routine the location lies in
  std::vector<const char*> callers;  // the routines of the first chain lines, innermost first
};

// The location is the faulting instruction (for a fault) or the place after
// the failed check, as an offset in the image; the chain follows the calls
// outward through frames of every shape.
WCASE(StopReportNamesTheRoutineAndItsCallers) {
  const ProbeRow rows[] = {
      {"divzero", 200, "DIVIDE", {"MIDDLE", "OUTER", "main"}},
      {"divmin", 200, "DIVIDEMIN", {"MIDDLE", "OUTER", "main"}},
      {"segv", 216, "POKE", {"MIDDLE", "OUTER", "main"}},
      {"range", 201, "CHECK", {"MIDDLE", "OUTER", "main"}},
      {"missing", 2, "OPENMISSING", {"MIDDLE", "OUTER", "main"}},
      {"stack", 202, "EXHAUST", {"EXHAUST", "EXHAUST", "EXHAUST", "EXHAUST", "EXHAUST", "EXHAUST", "EXHAUST",
                                 "EXHAUST", "EXHAUST"}},
  };
  for (const ProbeRow& row : rows) {
    WTRACE(row.scenario);
    DWORD status = 0;
    Report rep = probe(row.scenario, &status);
    WCHECK_EQ(status, static_cast<DWORD>(row.code));
    WCHECK(rep.well_formed);
    if (!rep.well_formed) {
      WCHECK_EQ(rep.text, std::string());
      continue;
    }
    WCHECK_EQ(rep.code, row.code);
    WCHECK(inside(rep, rep.location, row.where));
    WCHECK(rep.chain.size() <= 9);
    WCHECK(rep.chain.size() >= row.callers.size());
    for (std::size_t i = 0; i < row.callers.size() && i < rep.chain.size(); i++) {
      WTRACE(std::string("chain line ") + std::to_string(i + 1) + " in " + row.callers[i]);
      WCHECK(inside(rep, rep.chain[i], row.callers[i]));
    }
  }
}

// The faulting routine's own frame cannot be unwound: the listing ends there,
// and the report is still written whole.
WCASE(FaultWhileReadingTheChainEndsTheListing) {
  DWORD status = 0;
  Report rep = probe("smash", &status);
  WCHECK_EQ(status, 216u);
  WCHECK(rep.well_formed);
  WCHECK(inside(rep, rep.location, "SMASH"));
  WCHECK_EQ(rep.chain.size(), 0u);
}

WCASE(ExitStatusKeepsAll32Bits) {
  DWORD status = 0;
  Report rep = probe("status", &status);
  WCHECK_EQ(status, 0x12345678u);
  WCHECK_EQ(rep.text, std::string());
}

}  // namespace

int main(int argc, char** argv) {
  plat::init();
  if (argc < 2) {
    std::printf("usage: win32_cases_test <folder of the kit's .exe files>\n");
    return 2;
  }
  g_bin_dir = widen(argv[1]);
  wchar_t self[32768];
  DWORD n = GetModuleFileNameW(nullptr, self, 32768);
  std::wstring here(self, n);
  g_probe = here.substr(0, here.find_last_of(L"\\/") + 1) + L"fault_probe.exe";
  return wcheck::run_all();
}
