/*
 * Shows the quit-or-restart window with import turned off and waits for key 1 or 2. Either key
 * first lets FinishWaitingTake complete what the station owes the transfer file. Then 1 ends
 * through GoodbyeExit, and 2 returns to the caller.
 */
#include "kitchen/quit_menu.h"

#include "common/keyreader.h"
#include "common/keys.h"
#include "common/look.h"
#include "common/opening.h"
#include "common/screen_text.h"
#include "common/shared.h"
#include "common/windows.h"
#include "console/screen.h"
#include "kitchen/order_import.h"
#include "kitchen/state.h"

namespace kitchen {

void QuitMenu() {
    common::ClearScreenIn(15, 7);
    // Import is not turned back on here.
    state().ImportEnabled = 0;
    common::DrawShadowWindow(20, 10, 40, 5, 5, 15);
    common::PutText(11, 25, "Do you wish to...");
    common::PutText(12, 30, "1. Quit program.");
    common::PutText(13, 30, "2. Restart program.");
    for (;;) {
        common::GetKeyPolling(0);
        const int key = common::shared().KeyCode;
        if (key == common::keycode::Digit(1) || key == common::keycode::Digit(2))
            FinishWaitingTake();
        if (key == common::keycode::Digit(1)) common::GoodbyeExit();
        if (key == common::keycode::Digit(2)) return;
    }
}

}  // namespace kitchen
