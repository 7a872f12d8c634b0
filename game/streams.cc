#include "game/game.h"

#include "runtime/cli.h"
#include "runtime/textwrite.h"
#include "runtime/utf8.h"

namespace game {
BatchStreams BATCHSTREAMS;
}  // namespace game

namespace {

// With the kit's options a file that does not open is named, with the
// reason, on standard error before the stop's report; without them the stop
// report is all that is written, as the written rules have it.
void name_failed_open(const std::u16string& path) {
  const BatchStreams& b = game::BATCHSTREAMS;
  if ((b.input_given || b.output_given) && rt::pending_code() != 0) cli::cannot_open("game", path, rt::pending_code());
}

}  // namespace

void open_batch_input(TextFile& f, const char* name) {
  if (!game::BATCHSTREAMS.input_given) {
    ASSIGN(f, name);
    RESET(f);
    name_failed_open(rt::utf8_to_utf16_exact(name));
  } else if (game::BATCHSTREAMS.input == u"-") {
    ASSIGN(f, "");
    RESET(f);
  } else {
    reset_path(f, game::BATCHSTREAMS.input);
    name_failed_open(game::BATCHSTREAMS.input);
  }
}

// With options a file is written whole or not at all: a stop leaves the
// earlier one. Without, game.out is emptied at once, as the written rules
// have it.
void open_batch_output(TextFile& f, const char* name) {
  if (!game::BATCHSTREAMS.output_given) {
    ASSIGN(f, name);
    if (game::BATCHSTREAMS.input_given)
      rewrite_whole(f);
    else
      REWRITE(f);
    name_failed_open(rt::utf8_to_utf16_exact(name));
  } else if (game::BATCHSTREAMS.output == u"-") {
    ASSIGN(f, "");
    REWRITE(f);
    // Blocks as a file gets them (the options have sent the stop report to
    // standard error, so that the answers stand alone here).
    rt::write_in_blocks(f);
  } else {
    rewrite_path_whole(f, game::BATCHSTREAMS.output);
    name_failed_open(game::BATCHSTREAMS.output);
  }
  if (game::BATCHSTREAMS.lf) rt::use_lf_line_end(f);
}

// The UTF-8 text of an argument, for messages (a byte that was no valid
// UTF-8 comes back as that byte; see plat::arg_path).
std::string arg_text(const std::u16string& s) {
  return rt::utf16_to_utf8(s, rt::LoneSurrogate::BYTE_OR_QUESTION_MARK);
}
