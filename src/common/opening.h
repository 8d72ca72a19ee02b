// The screens that frame every run: the banner (the title in block letters, any key goes
// on), the welcome screen (introduction, TAB switches the look, ESC quits, ENTER goes on)
// and the good-bye screen that ends the program. Layouts and texts come from
// profile().opening and the program's text block (the block letters of its title and
// the lines of its introduction).
#pragma once

namespace common {

// Reads the ten block-letter title lines from the text block (where the caller set the
// reading position, unless the options name a starting point) and waits for one key.
void BannerScreen();
// The same; quick_start becomes 1 when the key that ends the screen is TAB (brimlet).
void BannerScreen(int& quick_start);

// Returns on ENTER; ESC ends the program through GoodbyeExit; TAB switches between the
// colour and the black-and-white look and draws the screen again.
void WelcomeScreen();

// "Goodbye." for two seconds, then the program ends. Never returns.
[[noreturn]] void GoodbyeExit();

}  // namespace common
