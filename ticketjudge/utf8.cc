/*
 * Thin wrappers: decoding goes through the platform layer, encoding straight to the runtime's
 * codec.
 */
#include "ticketjudge/utf8.h"

#include "runtime/platform.h"
#include "runtime/utf8.h"

std::u16string utf8_to_wide(const std::string& s) { return plat::arg_path(s); }

std::string wide_to_utf8(const std::u16string& s) {
  return rt::utf16_to_utf8(s, rt::LoneSurrogate::BYTE_OR_QUESTION_MARK);
}
