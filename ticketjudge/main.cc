// The program of both executables: `ticketjudge`, and, built with
// KIT_CMS_CHECKER, the CMS checker, which takes only the CMS order of files
// and no start without arguments; the table of forms (forms.cc) says which
// form each start is. The entry that calls it is the platform back end's
// (runtime/args.h).
#include <string>
#include <vector>

#include "runtime/args.h"
#include "runtime/start.h"
#include "ticketjudge/forms.h"

namespace {

#ifdef KIT_CMS_CHECKER
const Starter STARTER = Starter::CMS;
#else
const Starter STARTER = Starter::TICKETJUDGE;
#endif

}  // namespace

int kit_main(const std::vector<std::u16string>& args) {
  rt::start();
  ticketjudge_program(args, STARTER);
}
