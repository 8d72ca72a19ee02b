// The printer port screen: the keys and the string they leave in PrinterPort.
#include "kitchen/port_screen.h"
#include "kitchen/state.h"
#include "kitchen_fixture.h"

namespace {

using kitchen_test::KitchenTest;

class PortScreen : public KitchenTest {
protected:
    // Sets PrinterPort, runs the port screen with the given key script and returns what the screen
    // left in PrinterPort.
    std::string port_after(const std::string& start, const std::string& keys) {
        kitchen::state().PrinterPort = start;
        run(keys, [] { kitchen::PrinterPortScreen(0); });
        return kitchen::state().PrinterPort;
    }
};

// TAB steps the current row to its next item, wrapping at the end: FILE: goes to LPT1: and speed
// 9600 goes to 75. Escape keeps a port that parses. One that does not, such as lowercase 'lpt1:',
// becomes empty, and a speed after LPT1: is dropped. The x after leaving on FILE: answers its help
// page.
TEST_F(PortScreen, KeyTable) {
    struct Case {
        std::string start, keys, port;
    };
    const Case cases[] = {
        {"", "{ESC}", ""},
        {"", "{TAB}{ESC}", "LPT1:"},
        {"LPT1:", "{TAB}{TAB}{ESC}", "COM1:"},
        {"COM2:", "{TAB}{ESC}x", "FILE:"},
        {"FILE:", "{TAB}{ESC}", "LPT1:"},
        {"COM1:9600,N,8,1,ASC", "{ESC}", "COM1:9600,N,8,1,ASC"},
        {"COM1:9600,N,8,1", "{ESC}", "COM1:9600,N,8,1"},
        {"COM1:9600,N,8,1,ASC", "{UP}{TAB}{TAB}{ESC}", "COM1:9600,N,8,1"},  // blank mode
        {"COM1:9600,,8", "{ESC}", "COM1:9600,,8"},
        {"COM1:9600,,8", "{DOWN}{DOWN}{TAB}{ESC}", "COM1:9600,PE,8"},
        {"COM1:9600", "{DOWN}{TAB}{ESC}", "COM1:75"},
        {"LPT1:9600", "{ESC}", "LPT1:"},
        {"LPT1:9600", "{TAB}{TAB}{ESC}", "COM1:9600"},
        {"lpt1:", "{ESC}", ""},
        {"LPT1:", "{DOWN}{UP}{TAB}{ESC}", "LPT2:"},  // one row: the arrows stay on it
        {"LPT1:", "9{ESC}", "LPT2:"},                // the digit 9 is TAB's code
        {"LPT1:", "{F11}", "LPT1:"},
        {"COM2:9600,N,8,1", "{UP}{UP}{TAB}{ESC}", "COM2:9600,N,8,1.5"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(port_after(c.start, c.keys), c.port) << c.start << " " << c.keys;
}

// Row 18 shows the device at column 9 and row 22 the stop bits right-aligned in five columns. Row
// 19 shows the whole setting starting at column 50.
TEST_F(PortScreen, SerialRowsShowAndTheSettingIsCentred) {
    port_after("COM1:9600,N,8,1.5,ASC", "{ESC}");
    EXPECT_NE(h().row(23).find("- MODE"), std::string::npos);
    EXPECT_EQ(h().row_bytes(18).substr(9, 5), "COM1:");
    EXPECT_EQ(h().row_bytes(22).substr(9, 5), "  1.5");
    EXPECT_EQ(h().row_bytes(19).substr(50, 21), "COM1:9600,N,8,1.5,ASC");
    EXPECT_TRUE(
        h().shows(" No serial printing with Windows versions other than 3.1, '95 or '98. "));
}

// Leaving with FILE: waits for a key on the help page, so the run ends with status 3 once the
// script is used up. Leaving with LPT2: takes only the Escape.
TEST_F(PortScreen, LeavingWithTheSpoolFileShowsItsHelp) {
    EXPECT_EQ(run("{ESC}",
                  [] {
                      kitchen::state().PrinterPort = "FILE:";
                      kitchen::PrinterPortScreen(0);
                  }),
              3);  // waits for a key on the help page
    EXPECT_TRUE(h().shows("FILE PRINTING REQUIRES WINDOWS '95 OR LATER."));
    EXPECT_EQ(port_after("LPT2:", "{ESC}"), "LPT2:");
    EXPECT_EQ(h().keys_given(), 1u);
}

}  // namespace
