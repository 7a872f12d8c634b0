/*
 * Writes help and version text to OUTPUT with the platform's line ends, and ends the process after
 * a usage error.
 */
#include "runtime/cli.h"

#include "runtime/rterror.h"
#include "runtime/textfile.h"
#include "runtime/textwrite.h"

#ifndef KIT_VERSION
#define KIT_VERSION "unknown"
#endif

namespace cli {

void put_lines(const char* text) {
  rt::use_platform_line_end(OUTPUT);
  rt::write_text_lines(OUTPUT, text);
}

// The temporary string lives until put_lines returns, so its c_str() stays valid.
void put_version(const char* program) { put_lines((std::string(program) + " " + KIT_VERSION + "\n").c_str()); }

void usage_error(const std::string& line, const char* second_line, std::uint32_t status) {
  rt::write_error_line(line);
  if (second_line != nullptr) rt::write_error_line(second_line);
  HALT(status);
}

}  // namespace cli
