#include "common/profile.h"

namespace common {

Profile& profile() {
    static Profile p;
    return p;
}

}  // namespace common
