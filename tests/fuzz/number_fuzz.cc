// Differential fuzz target for the reading side of the text files: READINT,
// READINT64, SKIPLINE, READSTR and READEND on a file of arbitrary bytes must
// agree, value, text and pending code, with the slow model of reader_model.h.
// The model works on the whole input as one string, with no buffer, so every
// 256-byte refill of the real reader is a boundary the model does not have.
//
// Input layout: byte 0 holds the op count (low 6 bits) and, in its top bit,
// "Ctrl-Z rule off"; then one byte per op; the rest is the file's content.
// An op byte's low 3 bits pick the operation (modulo 5); its top bit leaves
// the op's code pending for the next op instead of taking it with IORESULT.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "runtime/platform.h"
#include "runtime/textfile.h"
#include "runtime/textread.h"
#include "tests/fuzz/reader_model.h"
#include "tests/support/files.h"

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

const char* op_name(Op op) {
  static const char* names[] = {"READINT", "READINT64", "SKIPLINE", "READSTR", "READEND"};
  return names[op];
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  plat::init();
  rt::textfile_init();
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
    Op op = static_cast<Op>((ops[i] & 7) % 5);
    bool keep_pending = (ops[i] & 0x80) != 0;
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
