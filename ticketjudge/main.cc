// The entry of both executables: `ticketjudge`, and, built with
// KIT_CMS_CHECKER, the CMS checker, which takes only the CMS order of files
// and no start without arguments.
#include <string>
#include <vector>

#include "runtime/start.h"
#include "runtime/platform.h"
#include "runtime/rterror.h"
#include "ticketjudge/checker.h"
#include "ticketjudge/forms.h"

namespace {

#ifdef KIT_CMS_CHECKER
const Starter STARTER = Starter::CMS;
#else
const Starter STARTER = Starter::TICKETJUDGE;
#endif

}  // namespace

#ifdef _WIN32
// The arguments in UTF-16, as Windows holds them (-municode).
int wmain(int argc, wchar_t** argv) {
  rt::start();
  if (argc <= 1 && STARTER == Starter::TICKETJUDGE) ticketjudge_main();
  std::vector<std::u16string> args;
  for (int k = 1; k < argc; k++) {
    const std::wstring a(argv[k]);
    args.emplace_back(a.begin(), a.end());
  }
  ticketjudge_with_arguments(args, STARTER);
}
#else
int main(int argc, char** argv) {
  rt::start();
  if (argc <= 1 && STARTER == Starter::TICKETJUDGE) ticketjudge_main();
  std::vector<std::u16string> args;
  for (int k = 1; k < argc; k++) args.push_back(plat::arg_path(argv[k]));
  ticketjudge_with_arguments(args, STARTER);
}
#endif
