// The screen saver: one or two lines of text bouncing over an empty screen page 1 until a
// key is pressed; page 0, which is not written meanwhile, is shown again afterwards.
#pragma once

namespace common {

// Runs until a key comes (the key is dropped). Its form follows profile().saver. Started by
// the key readers after a wait of KeyReaderOptions::saver_minutes without a key.
void ScreenSaver();

}  // namespace common
