// Compiled into every test program and bench that runs imports: the routine tables are
// handed to the shell before main(), so no test can build the selection lists without them.
#include "import/routines.h"

namespace {

[[maybe_unused]] const bool kRegistered = (import::RegisterImportRoutines(), true);

}  // namespace
