// The body of one import pass; callers go through ImportOrders and its guard.
#pragma once

namespace kitchen {

void RunImportPass();

}  // namespace kitchen
