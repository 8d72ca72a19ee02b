// The assignment of register folders to the six panels ("windows"): the panel list and the
// register list, INSERT copies the selected register's folder into the selected panel, DEL
// clears a panel, ESC saves the six panel folders.
#pragma once

namespace monitor {

void AssignWindowPaths();

}  // namespace monitor
