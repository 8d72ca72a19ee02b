// The station's key reader.
#pragma once

namespace lookup {

// Waits for one key and leaves its code in common::shared().KeyCode by the suite's key
// codes; F2 is an ordinary key (60), nothing sounds and nothing else runs while it waits.
void GetKey();

}  // namespace lookup
