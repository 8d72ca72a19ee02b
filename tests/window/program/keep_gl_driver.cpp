// In sanitizer builds only: keeps Mesa's software GL driver loaded until the process ends.
// The driver keeps allocations of its own until then; LeakSanitizer reports them at exit,
// and it can match them against tests/lsan_suppressions.txt only while the driver is still
// loaded (an unloaded one shows as "<unknown module>").
#include <dlfcn.h>

namespace {

const bool kDriverKept = [] {
    dlopen(GL_DRIVER_FILE, RTLD_LAZY | RTLD_NODELETE);
    return true;
}();

}  // namespace
