// DOVRANE.DAT as the register folder setup and the panel assignment load and save it, and
// the keys of both screens.
#include "common/shared.h"
#include "monitor/panel_assignment.h"
#include "monitor/register_setup.h"
#include "monitor/settings_file.h"
#include "monitor/state.h"
#include "monitor_fixture.h"
#include "support/field_settings.h"

namespace monitor_test {
namespace {

using monitor::state;
using testing_support::MonitorSettingsImage;

std::string record(const std::string& bytes, int r) {
    return bytes.substr(static_cast<size_t>(r - 1) * 80, 80);
}
std::string padded(const std::string& text) {
    std::string t = text;
    t.resize(80, ' ');
    return t;
}

class SettingsTest : public MonitorTest {
protected:
    std::string settings() const { return read_file(work("DOVRANE.DAT")); }
    void write_settings(const MonitorSettingsImage& spec) {
        testing_support::write_monitor_settings(work("DOVRANE.DAT"), spec);
    }
    int setup(const std::string& keys) {
        return run(keys, [] { monitor::EnterRegisterPaths(); });
    }
    int assign(const std::string& keys) {
        return run(keys, [] { monitor::AssignWindowPaths(); });
    }
};

TEST_F(SettingsTest, NoFileThenEscOnBothScreensWritesTwentyTwoBlankRecords) {
    ASSERT_EQ(setup("{ESC}"), 0);
    EXPECT_EQ(settings().size(), 1280u);
    ASSERT_EQ(assign("{ESC}"), 0);
    EXPECT_EQ(settings(), std::string(1760, ' '));
}

TEST_F(SettingsTest, AFileThatCannotBeOpenedGivesOneBoxPerLoadAndSave) {
    fs::create_directory(work("DOVRANE.DAT"));  // no file can be opened under that name
    std::vector<bool> box;
    h().on_key([&](size_t) { box.push_back(h().shows("Unhandled Error")); });
    // Yes to the load's box: the setup shows blank fields; ESC saves: one box, Yes, done.
    ASSERT_EQ(setup("y{ESC}y"), 0);
    EXPECT_EQ(box, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(state().DataFileName, std::string(8, ' '));
    EXPECT_EQ(state().RegisterPaths[1], "");
    EXPECT_TRUE(fs::is_directory(work("DOVRANE.DAT")));
}

TEST_F(SettingsTest, TheLoadedTexts) {
    MonitorSettingsImage spec;
    spec.records[1] = std::string("F:\\P") + '\0' + "S\\";
    spec.records[16] = "SHOP";
    spec.records[17] = std::string(78, 'A') + "\\";  // a 78-character folder's separator
    spec.records[18] = std::string(78, 'B') + "X";   // byte 79 is no separator: not read
    spec.records[2] = std::string(78, 'C') + "\\";   // register records read 78 bytes
    spec.length = 17 * 80 + 79;                      // record 18 ends early
    write_settings(spec);
    ASSERT_EQ(run("", [] { monitor::LoadMonitorSettings(); }), 0);
    EXPECT_EQ(state().RegisterPaths[1], padded("F:\\P S\\").substr(0, 78));
    EXPECT_EQ(state().RegisterPaths[2], std::string(78, 'C'));
    EXPECT_EQ(state().DataFileName, "SHOP    ");
    EXPECT_EQ(state().WindowPaths[1], std::string(78, 'A') + "\\");
    EXPECT_EQ(state().WindowPaths[2], std::string(78, 'B'));
    EXPECT_EQ(state().WindowPaths[3], std::string(78, ' '));
}

// The decoder of the file's bytes gives what the load reads from the file: whole, cut just
// after and just before a panel folder's separator, cut inside a register folder, empty.
TEST_F(SettingsTest, TheDecoderOfTheBytesAgreesWithTheLoad) {
    MonitorSettingsImage spec;
    spec.records[1] = std::string("F:\\P") + '\0' + "S\\";
    spec.records[5] = "G:\\REG5\\";
    spec.records[16] = "SHOP";
    spec.records[17] = std::string(78, 'A') + "\\";
    spec.records[22] = "LAST\\";
    write_settings(spec);
    const std::string whole = settings();
    for (const size_t length : {whole.size(), size_t(16 * 80 + 79), size_t(16 * 80 + 78),
                                size_t(4 * 80 + 3), size_t(0)}) {
        SCOPED_TRACE(length);
        const std::string bytes = whole.substr(0, length);
        write_file(work("DOVRANE.DAT"), bytes);
        state() = {};
        ASSERT_EQ(run("", [] { monitor::LoadMonitorSettings(); }), 0);
        const monitor::MonitorSettings decoded = monitor::DecodeMonitorSettings(bytes);
        EXPECT_EQ(decoded.RegisterPaths, state().RegisterPaths);
        EXPECT_EQ(decoded.WindowPaths, state().WindowPaths);
        EXPECT_EQ(decoded.DataFileName, state().DataFileName);
        if (length == whole.size()) {
            EXPECT_EQ(decoded.DataFileName, "SHOP    ");
            EXPECT_EQ(decoded.WindowPaths[1], std::string(78, 'A') + "\\");
            EXPECT_EQ(decoded.WindowPaths[6], padded("LAST\\").substr(0, 78));
        }
    }
}

TEST_F(SettingsTest, FoldersAreSavedInTheirStoredForm) {
    MonitorSettingsImage spec;
    spec.records[3] = "C:";
    spec.records[4] = "  F:\\POS\\  ";
    spec.records[5] = std::string(78, 'D');
    spec.records[12] = "G:\\REG12";
    write_settings(spec);
    // Typed: f:\pos in A (upper-cased), the name "ab".
    ASSERT_EQ(setup("ab{DOWN}f:\\pos{ESC}"), 0);
    const std::string bytes = settings();
    EXPECT_EQ(record(bytes, 1), padded("F:\\POS\\"));
    EXPECT_EQ(record(bytes, 2), padded(""));
    EXPECT_EQ(record(bytes, 3), padded("C:"));
    EXPECT_EQ(record(bytes, 4), padded("F:\\POS\\"));
    EXPECT_EQ(record(bytes, 5), padded(std::string(78, 'D') + "\\"));
    EXPECT_EQ(record(bytes, 12), padded("G:\\REG12\\"));
    EXPECT_EQ(record(bytes, 16), padded("AB"));
    EXPECT_EQ(bytes.size(), 22u * 80);  // records 17-22 stay
}

TEST_F(SettingsTest, TheSetupsMovesBetweenFields) {
    // Up from the name reaches O; Down from O the name; Up from A the name; ENTER moves down.
    ASSERT_EQ(setup("{UP}o{DOWN}n{DOWN}{UP}{ENTER}{ENTER}b{ESC}"), 0);
    const std::string bytes = settings();
    EXPECT_EQ(record(bytes, 15), padded("O\\"));
    EXPECT_EQ(record(bytes, 16).substr(0, 8), "N       ");
    EXPECT_EQ(record(bytes, 1), padded(""));
    EXPECT_EQ(record(bytes, 2), padded("B\\"));
}

TEST_F(SettingsTest, KeysThatKeepTheField) {
    // F11, F12, TAB, PgDn and BACKSPACE on position 1 keep editing the same field.
    ASSERT_EQ(setup("{F11}{F12}{TAB}{PGDN}{BS}x{F11}y{ESC}"), 0);
    EXPECT_EQ(record(settings(), 16).substr(0, 8), "XY      ");
}

TEST_F(SettingsTest, TheSetupScreenAndColourMode) {
    common::shared().ColorMode = 0;
    MonitorSettingsImage spec;
    spec.records[1] = "F:\\REG1\\";
    spec.records[2] = std::string("\x07\x0C") + "X";  // control bytes are drawn, not acted on
    write_settings(spec);
    bool colour = false;
    h().on_key([&](size_t) { colour = common::shared().ColorMode == 1; });
    ASSERT_EQ(setup("{ESC}"), 0);
    EXPECT_TRUE(colour);
    EXPECT_TRUE(h().shows("Sample valid PATH = F:\\POS\\"));
    EXPECT_TRUE(h().shows("\\\\computername\\C:\\POS\\"));
    EXPECT_EQ(text_at(4, 1, 10), "A F:\\REG1\\");
    EXPECT_EQ(h().ch(5, 3), 7);
    EXPECT_EQ(h().ch(5, 4), 12);
    EXPECT_EQ(h().row(18).substr(0, 2), "O ");
    EXPECT_EQ(h().bg(4, 3), 5);
}

TEST_F(SettingsTest, AssignmentKeys) {
    MonitorSettingsImage spec;
    spec.records[1] = "F:\\REG1\\";
    spec.records[2] = "F:\\REG2\\";
    spec.records[17] = "OLD\\";
    write_settings(spec);
    ASSERT_EQ(run("", [] { monitor::LoadMonitorSettings(); }), 0);
    // Panel A gets register A; Up wraps to F, which gets register B (TAB, Down in the
    // register list, 9 back); DEL in the register list does nothing; Down wraps F to A and
    // DEL clears it; INS of the empty register O into panel B clears it too.
    ASSERT_EQ(
        assign("{INS}{UP}{TAB}{DOWN}{DEL}9{INS}{DOWN}{DEL}{TAB}{UP}{UP}{TAB}{DOWN}{INS}{ESC}"), 0);
    const std::string bytes = settings();
    EXPECT_EQ(record(bytes, 17), padded(""));
    EXPECT_EQ(record(bytes, 18), padded(""));
    EXPECT_EQ(record(bytes, 22), padded("F:\\REG2\\"));
    EXPECT_EQ(bytes.size(), 22u * 80);
}

TEST_F(SettingsTest, TheAssignmentScreensColours) {
    ASSERT_EQ(assign("{TAB}{DOWN}{ESC}"), 0);
    // Register list active: its rows 15 on 5, the selected one (B) 15 on 3; the window
    // list's selected row A stays 15 on 3, its others 15 on 1.
    EXPECT_EQ(h().bg(10, 3), 5);
    EXPECT_EQ(h().bg(11, 3), 3);
    EXPECT_EQ(h().bg(3, 3), 3);
    EXPECT_EQ(h().bg(4, 3), 1);
    EXPECT_EQ(h().bg(3, 1), 1);
    EXPECT_EQ(h().ch(25, 2), 24);
    EXPECT_EQ(h().ch(25, 5), 25);
    EXPECT_TRUE(h().shows("Assign PATHs to windows."));
}

// The fields' settings live in the program's state; each field is edited white on cyan in
// capitals within its width (the name 8, a folder 78), and the editor leaves ColorMode 1.
TEST_F(SettingsTest, TheSetupsFieldsAndTheirSettings) {
    common::shared().ColorMode = 0;
    common::FieldSettings& f = state().FieldSettings;
    f[0] = 41, f[30] = 42;
    int name_back = -1, name_end_back = -1, folder_fore = -1, folder_back = -1;
    h().on_key([&](size_t i) {
        if (i == 0) name_back = h().bg(1, 50), name_end_back = h().bg(1, 57);
        if (i == 11) folder_fore = h().fg(4, 3), folder_back = h().bg(4, 80);
    });
    ASSERT_EQ(setup("abcdefghij{DOWN}" + std::string(80, 'x') + "{ESC}"), 0);
    const std::string bytes = settings();
    EXPECT_EQ(record(bytes, 16), padded("ABCDEFGJ"));  // typed on, the last place is retyped
    EXPECT_EQ(record(bytes, 1), padded(std::string(78, 'X') + "\\"));
    EXPECT_EQ(name_back, 3);
    EXPECT_EQ(name_end_back, 3);
    EXPECT_EQ(folder_fore, 15);
    EXPECT_EQ(folder_back, 3);
    EXPECT_EQ(common::shared().ColorMode, 1);
    testing_support::expect_finished_ju_field(f, 78, 15, 3);  // the last field edited: A
    EXPECT_EQ(f[0], 41);
    EXPECT_EQ(f[30], 42);
}

}  // namespace
}  // namespace monitor_test
