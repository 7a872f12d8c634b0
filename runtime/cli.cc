#include "runtime/cli.h"

#include "runtime/platform.h"
#include "runtime/rterror.h"
#include "runtime/textfile.h"
#include "runtime/textwrite.h"
#include "runtime/utf8.h"

#ifndef KIT_VERSION
#define KIT_VERSION "unknown"
#endif

namespace cli {

void put_lines(const char* text) {
  rt::use_platform_line_end(OUTPUT);
  rt::write_text_lines(OUTPUT, text);
}

void put_version(const char* program) { put_lines((std::string(program) + " " + KIT_VERSION + "\n").c_str()); }

void usage_error(const std::string& line, const char* second_line, std::uint32_t status) {
  rt::write_error_line(line);
  if (second_line != nullptr) rt::write_error_line(second_line);
  HALT(status);
}

namespace {

std::string file_label(const CommandFile& f, bool output) {
  if (f.path.empty()) return std::string(f.role) + (output ? " standard output" : " standard input");
  return std::string(f.role) + " " + rt::utf16_to_utf8(f.path, rt::LoneSurrogate::BYTE_OR_QUESTION_MARK);
}

bool reach_same_file(const CommandFile& in, const CommandFile& out) {
  const plat::Handle stdin_h = plat::std_handle(plat::STD_IN), stdout_h = plat::std_handle(plat::STD_OUT);
  if (in.path.empty() && out.path.empty()) return plat::same_open_file(stdin_h, stdout_h);
  if (in.path.empty()) return plat::same_file_as(stdin_h, out.path);
  if (out.path.empty()) return plat::same_file_as(stdout_h, in.path);
  return plat::same_file(in.path, out.path);
}

}  // namespace

std::string output_among_inputs(const std::vector<CommandFile>& inputs, const std::vector<CommandFile>& outputs) {
  for (const CommandFile& out : outputs)
    for (const CommandFile& in : inputs)
      if (reach_same_file(in, out)) return file_label(out, true) + " is the same file as " + file_label(in, false);
  return std::string();
}

}  // namespace cli
