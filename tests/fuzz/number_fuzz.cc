// Differential fuzz target for the reading side of the text files: READINT,
// READINT64, SKIPLINE, READSTR and READEND on a file of arbitrary bytes must
// agree, value, text and pending code, with the slow model of reader_model.h.
// The model works on the whole input as one string, with no buffer, so every
// refill of the real reader's buffer is a boundary the model does not have.
// The bulk reads (read_ints, read_ints_all) must give what as many READINTs of
// the model give, each without a code, and make no platform read.
//
// Input layout: byte 0 holds the op count (low 6 bits) and, in its top bit,
// "Ctrl-Z rule off"; then one byte per op; the rest is the file's content.
// An op byte's low 3 bits pick the operation: 5 read_ints, 6 read_ints_all, any
// other modulo 5 one of the model's; bits 3..6 give a bulk read's count less
// one. Its top bit leaves the op's code pending for the next op instead of
// taking it with IORESULT.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include <sys/types.h>

#include "runtime/platform.h"
#include "runtime/textfile.h"
#include "runtime/textread.h"
#include "tests/fuzz/reader_model.h"
#include "tests/support/files.h"
#include "tests/support/bulk_read.h"
#include "tests/support/syscall.h"

namespace {

using model::Op;
using model::Outcome;
using model::OP_READINT;
using model::OP_READINT64;
using model::OP_SKIPLINE;
using model::OP_READSTR;
using model::OP_READEND;

// The file read, in a folder in memory kept for the whole run.
const std::string& input_path() {
  static const kittest::TempDir dir("numfuzz", /*in_memory=*/true);
  static const std::string path = dir.sub("in.txt");
  return path;
}

Outcome run_real(TextFile& f, Op op) {
  Outcome o;
  switch (op) {
    case OP_READINT: o.value = READINT(f); break;
    case OP_READINT64: o.value = READINT64(f); break;
    case OP_SKIPLINE: SKIPLINE(f); break;
    case OP_READSTR: o.text = READSTR(f); break;
    case OP_READEND: READEND(f); break;
  }
  o.code = rt::pending_code();
  return o;
}

// The platform reads, counted for the whole run.
long platform_reads = 0;
ssize_t (*real_read)(int, void*, size_t) = nullptr;
ssize_t counted_read(int fd, void* buf, size_t n) {
  platform_reads++;
  return real_read(fd, buf, n);
}

// A bulk read of `count` numbers against the model's READINTs; false when
// they disagree (reported on stderr).
bool bulk_agrees(TextFile& f, model::Model& ref, bool all, std::int32_t count, std::size_t at) {
  std::int32_t out[16] = {};
  const long reads = platform_reads;
  const std::uint16_t pending = rt::pending_code();
  std::int32_t k = all ? (read_ints_all(f, out, count) ? count : 0) : read_ints(f, out, count);
  const char* name = all ? "read_ints_all" : "read_ints";
  if (platform_reads != reads || rt::pending_code() != pending || k < 0 || k > count) {
    std::fprintf(stderr, "op %zu %s: %d read, a platform read or a code\n", at, name, k);
    return false;
  }
  for (std::int32_t j = 0; j < k; j++) {
    Outcome want = ref.run(OP_READINT);
    if (want.value != out[j] || want.code != 0) {
      std::fprintf(stderr, "op %zu %s, number %d: model value %lld code %u, bulk value %d\n", at, name, j,
                   static_cast<long long>(want.value), want.code, out[j]);
      return false;
    }
  }
  return true;
}

const char* op_name(Op op) {
  static const char* names[] = {"READINT", "READINT64", "SKIPLINE", "READSTR", "READEND"};
  return names[op];
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  plat::init();
  rt::textfile_init();
  static kittest::ScopedSyscall counting("read", &counted_read);
  real_read = counting.previous<ssize_t(int, void*, size_t)>();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  std::size_t nops = data[0] & 0x3F;
  bool ctrl_z = (data[0] & 0x80) == 0;
  if (size < 1 + nops) return 0;
  const std::uint8_t* ops = data + 1;
  const std::uint8_t* content = data + 1 + nops;
  std::size_t content_size = size - 1 - nops;

  model::Model ref;
  ref.s.assign(reinterpret_cast<const char*>(content), content_size);
  kittest::write_file(input_path(), ref.s);
  ref.ctrl_z = ctrl_z;

  rt::ctrl_z_is_eof = ctrl_z;
  IORESULT();
  TextFile f;
  ASSIGN(f, input_path());
  RESET(f);
  if (IORESULT() != 0) std::abort();

  for (std::size_t i = 0; i < nops; i++) {
    const unsigned pick = ops[i] & 7;
    bool keep_pending = (ops[i] & 0x80) != 0;
    if (pick == 5 || pick == 6) {
      if (!bulk_agrees(f, ref, pick == 6, 1 + ((ops[i] >> 3) & 15), i)) std::abort();
      if (!keep_pending) {
        IORESULT();
        ref.pending = 0;
      }
      continue;
    }
    Op op = static_cast<Op>(pick % 5);
    Outcome want = ref.run(op);
    Outcome got = run_real(f, op);
    if (want.value != got.value || want.text != got.text || want.code != got.code) {
      std::fprintf(stderr, "op %zu %s: model value %lld code %u text[%zu], reader value %lld code %u text[%zu]\n",
                   i, op_name(op), static_cast<long long>(want.value), want.code, want.text.size(),
                   static_cast<long long>(got.value), got.code, got.text.size());
      std::abort();
    }
    if (!keep_pending) {
      IORESULT();
      ref.pending = 0;
    }
  }
  IORESULT();
  CLOSE(f);
  IORESULT();
  rt::ctrl_z_is_eof = true;
  return 0;
}
