// One pass of the order import.
#include "kitchen/import_pass.h"

namespace kitchen {

void RunImportPass() {}

}  // namespace kitchen
