#include "tests/support/bulk_read.h"

#include "runtime/textread.h"

bool read_ints_all(TextFile& f, std::int32_t* out, std::int32_t n) {
  rt::ReadRun before;
  if (!rt::open_read_run(f, &before) || n <= 0) return false;
  // read_ints on a copy, which shares f's buffered bytes and makes no
  // platform call: f takes what the copy took only when it read them all.
  TextFile trial = f;
  if (read_ints(trial, out, n) != n) return false;
  rt::ReadRun after;
  rt::open_read_run(trial, &after);
  rt::end_read_run(f, before.size - after.size);
  return true;
}
