// The entry of both executables: `ticketjudge`, and, built with
// KIT_CMS_CHECKER, the CMS checker, which takes only the CMS order of files
// and no start without arguments.
#include <string>
#include <vector>

#include "runtime/args.h"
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

// The arguments in UTF-16 on Windows, as it holds them (-municode).
#ifdef _WIN32
int wmain(int argc, wchar_t** argv) {
#else
int main(int argc, char** argv) {
#endif
  rt::start();
  if (argc <= 1 && STARTER == Starter::TICKETJUDGE) ticketjudge_main();
  ticketjudge_with_arguments(rt::wide_arguments(argc, argv), STARTER);
}
