// ticketjudge --answer: the jury's answer of a case, for the argument forms
// (which check the jury's answer) and for problem packages. The case is read
// with the argument forms' checks; the answer names the clients in ascending
// order and ends its lines with LF on every platform, so that a package
// built once holds the same bytes wherever it is built.
#include <new>

#include "runtime/cli.h"
#include "runtime/codes.h"
#include "runtime/textfile.h"
#include "runtime/textread.h"
#include "runtime/textwrite.h"
#include "ticketjudge/failures.h"
#include "ticketjudge/lottery.h"
#include "ticketjudge/tools.h"
#include "ticketjudge/verdict.h"

namespace {

TextFile ANSWERFILE;

// The case: RESET on standard input for "-", else the path.
void read_case(const std::u16string& path) {
  if (path == u"-") {
    ASSIGN(lottery::FI, "");
    RESET(lottery::FI);
  } else {
    reset_path(lottery::FI, path);
  }
  IOCHECK();
  skip_bom(lottery::FI);
  IOCHECK();
  lottery::enter_whole();
}

// "PROFIT M", then the winners in ascending order, one blank between them,
// in large blocks.
void write_answer() {
  rt::BlockWriter w(ANSWERFILE);
  w.put_int64(lottery::PROFIT);
  w.put_char(' ');
  w.put_int64(lottery::M);
  w.put_break();
  bool first = true;
  for (std::int32_t J = 1; J <= lottery::N; J++) {
    if (lottery::A[J] != lottery::LUCKYNUMBER) continue;
    // A blank and the client's number.
    std::uint8_t* p = w.room();
    if (p == nullptr) return;
    std::uint32_t len = 0;
    if (!first) p[len++] = ' ';
    len += rt::BlockWriter::put_decimal(p + len, static_cast<std::uint32_t>(J));
    w.take(len);
    first = false;
  }
  w.put_break();
  w.finish();
}

}  // namespace

int run_answer(const Args& args, Starter) {
  if (args.size() < 2 || args.size() > 3) {
    throw UsageError{"--answer expects INPUT [ANSWER]"};
  }
  const std::u16string& input = args[1];
  const bool to_stdout = args.size() == 2 || args[2] == u"-";
  const std::string input_name = input == u"-" ? "standard input" : text_of(input);
  const std::string answer_name = to_stdout ? "standard output" : text_of(args[2]);
  // The answer never takes the place of its own case.
  const std::string shared = cli::output_among_inputs({{"INPUT", input == u"-" ? u"" : input}},
                                                      {{"ANSWER", to_stdout ? u"" : args[2]}});
  if (!shared.empty()) throw UsageError{"--answer: " + shared};

  Failure f;
  const bool read = attempt([&] { read_case(input); }, &f);
  close_file(lottery::FI);
  if (!read) return fail_line("case " + input_name + ": " + f.message);
  lottery::QUICKSORT(1, lottery::N);
  lottery::SOLVE();

  if (to_stdout) {
    ASSIGN(ANSWERFILE, "");
    REWRITE(ANSWERFILE);
  } else {
    // Whole or not at all: a failure part-way leaves the earlier answer.
    rewrite_path_whole(ANSWERFILE, args[2]);
  }
  rt::use_lf_line_end(ANSWERFILE);
  std::uint16_t code = IORESULT();
  if (code == 0) {
    write_answer();
    CLOSE(ANSWERFILE);
    code = IORESULT();
  }
  // A reader that stopped early (a pipe into head) is no full disk; the
  // status stays that of any failed write.
  if (code == IO_DISK_FULL && plat::last_failure_was_closed_pipe())
    return fail_line("answer " + answer_name + ": the pipe was closed by its reader");
  if (code != 0) return fail_line("answer " + answer_name + ": " + io_text(code));
  return 0;
}
