#include "game/game.h"

#include "runtime/textwrite.h"
#include "runtime/utf8.h"

namespace game {
BatchStreams BATCHSTREAMS;
}  // namespace game

void open_batch_input(TextFile& f, const char* name) {
  if (!game::BATCHSTREAMS.input_given) {
    ASSIGN(f, name);
    RESET(f);
  } else if (game::BATCHSTREAMS.input == u"-") {
    ASSIGN(f, "");
    RESET(f);
  } else {
    reset_path(f, game::BATCHSTREAMS.input);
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
  } else if (game::BATCHSTREAMS.output == u"-") {
    ASSIGN(f, "");
    REWRITE(f);
    // Blocks as a file gets them (the options have sent the stop report to
    // standard error, so that the answers stand alone here).
    rt::write_in_blocks(f);
  } else {
    rewrite_path_whole(f, game::BATCHSTREAMS.output);
  }
  if (game::BATCHSTREAMS.lf) rt::use_lf_line_end(f);
}

// The UTF-8 text of an argument, for messages (a byte that was no valid
// UTF-8 comes back as that byte; see plat::arg_path).
std::string arg_text(const std::u16string& s) {
  return rt::utf16_to_utf8(s, rt::LoneSurrogate::BYTE_OR_QUESTION_MARK);
}
