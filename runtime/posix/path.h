// Paths on POSIX: the bytes of a path and the UTF-16 form the kit's
// interface speaks.
//
// A POSIX path is bytes. A byte that is not part of valid UTF-8 becomes the
// lone surrogate U+DC00 + byte, and such a surrogate turns back into that
// byte, so that every working folder survives get_cwd and set_cwd. Any other
// unpaired surrogate becomes U+FFFD.
#pragma once

#include <string>

namespace plat {

std::string to_utf8(const std::u16string& s);
std::u16string from_utf8(const std::string& s);

}  // namespace plat
