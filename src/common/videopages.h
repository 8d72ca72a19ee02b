// The start-up test for further screen pages.
#pragma once

namespace common {

// Tries screen page 1 under the silent handler. Pages present: back to page 0, nothing
// visible changes, NoVideoPages = 0. No pages: NoVideoPages = 1 and a warning screen that
// waits for one key.
void CheckVideoPages();

}  // namespace common
