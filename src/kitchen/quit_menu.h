// The menu the order screen leads to: quit or restart.
#pragma once

namespace kitchen {

// "1" (or Ctrl+A) ends the program as GoodbyeExit does; "2" (or Ctrl+B) returns, and the
// caller starts the program again. Every other key is ignored; nothing is imported.
void QuitMenu();

}  // namespace kitchen
