#include "game/game.h"

#include "runtime/utf8_encode.h"

BatchStreams BATCHSTREAMS;

void open_batch_input(TextFile& f, const char* name) {
  if (!BATCHSTREAMS.input_given) {
    ASSIGN(f, name);
    RESET(f);
  } else if (BATCHSTREAMS.input == u"-") {
    ASSIGN(f, "");
    RESET(f);
  } else {
    RESETPATH(f, BATCHSTREAMS.input);
  }
}

void open_batch_output(TextFile& f, const char* name) {
  if (!BATCHSTREAMS.output_given) {
    ASSIGN(f, name);
    REWRITE(f);
  } else if (BATCHSTREAMS.output == u"-") {
    ASSIGN(f, "");
    REWRITE(f);
    // Blocks as a file gets them (the options have sent the stop report to
    // standard error, so that the answers stand alone here).
    f.flush_each_statement = false;
  } else {
    REWRITEPATH(f, BATCHSTREAMS.output);
  }
}

// The UTF-8 text of an argument, for messages (a byte that was no valid
// UTF-8 comes back as that byte; see plat::arg_path).
std::string arg_text(const std::u16string& s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); i++) {
    std::uint32_t c = s[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (s[++i] - 0xDC00u);
    } else if (c >= 0xDC80 && c <= 0xDCFF) {
      out += static_cast<char>(c - 0xDC00);
      continue;
    } else if (c >= 0xD800 && c < 0xE000) {
      out += '?';
      continue;
    }
    rt::append_utf8(&out, c);
  }
  return out;
}
