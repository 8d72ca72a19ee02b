// The cutter code screen: opening values, range refusals, converters, the test send.
#include "kitchen/cutter_screen.h"
#include "print_fixture.h"

namespace {

using kitchen_test::PrintTest;
namespace opt = kitchen::opt;

class CutterScreen : public PrintTest {
protected:
    void codes(std::array<int, 6> c) {
        auto& o = kitchen::state().KitchenOptions;
        o[opt::CutterCode1] = c[0];
        for (int i = 1; i < 6; ++i) o[static_cast<size_t>(13 + i)] = c[static_cast<size_t>(i)];
    }
    std::array<int, 6> stored() const {
        const auto& o = kitchen::state().KitchenOptions;
        return {o[opt::CutterCode1], o[14], o[15], o[16], o[17], o[18]};
    }
    int screen(const std::string& keys) {
        return run(keys, [] { kitchen::CutterCodeScreen(); });
    }
};

TEST_F(CutterScreen, SixBlanksOpenAsZerosAndOtherCodesStay) {
    codes({32, 32, 32, 32, 32, 32});
    EXPECT_EQ(screen("{ESC}"), 0);
    EXPECT_EQ(stored(), (std::array<int, 6>{0, 0, 0, 0, 0, 0}));
    codes({27, 100, 65, 0, 0, 0});  // adds up to 192 too
    EXPECT_EQ(screen("{ESC}"), 0);
    EXPECT_EQ(stored(), (std::array<int, 6>{27, 100, 65, 0, 0, 0}));
    EXPECT_TRUE(std::filesystem::exists(prog() / "KITCHEN.DAT"));
}

TEST_F(CutterScreen, TypedCodesAreStoredOnEscape) {
    codes({0, 0, 0, 0, 0, 0});
    EXPECT_EQ(screen("27{ENTER}0{ENTER}105{F11}"), 0);
    EXPECT_EQ(stored(), (std::array<int, 6>{27, 0, 105, 0, 0, 0}));
    EXPECT_EQ(kitchen::state().KitchenOptions[opt::KitchenNumber], 0);
}

TEST_F(CutterScreen, CodeOutOfRangeCannotBeLeft) {
    codes({0, 0, 0, 0, 0, 0});
    EXPECT_EQ(screen("300{ESC}x{ESC}"), 3);
    EXPECT_TRUE(h().shows("Range 0 to 255 only!"));
    EXPECT_EQ(stored()[0], 0);
    EXPECT_EQ(screen("300{ESC}x12{ESC}"), 0);
    EXPECT_EQ(stored()[0], 12);
}

TEST_F(CutterScreen, Converters) {
    EXPECT_EQ(screen("{UP}{UP}1b{TAB}{DOWN}f{TAB}{ESC}"), 0);
    EXPECT_NE(h().row(22).find("'1B' Hex =  27 Decimal"), std::string::npos);
    EXPECT_NE(h().row(23).find("'f' ASCII = 102 Decimal"), std::string::npos);  // case kept
    EXPECT_EQ(screen("{UP}{UP}G1{TAB}x{ESC}"), 0);
    EXPECT_EQ(h().tones().size(), 1u);  // the hexadecimal range message
}

TEST_F(CutterScreen, TestSendWritesTheCodesAndALineEnd) {
    kitchen::state().PrinterPort = "FILE:";
    codes({27, 0, 105, 0, 0, 0});
    EXPECT_EQ(screen("{F4}x1{ESC}"), 0);
    const std::string bytes = testing_support::read_file(prog() / "WLSDFKJN.DRY");
    EXPECT_EQ(bytes, std::string("\x1b\0i\r\n", 5));
}

TEST_F(CutterScreen, TestSendWithNoCodesSendsNothing) {
    kitchen::state().PrinterPort = "FILE:";
    codes({0, 0, 0, 0, 0, 0});
    EXPECT_EQ(screen("{F4}x{ESC}"), 0);
    EXPECT_FALSE(std::filesystem::exists(prog() / "WLSDFKJN.DRY"));
}

}  // namespace
