// The hand-off file INVENTOR.DAT and the hand-back file QUORRAL.DAT, byte by byte.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <string>

#include "common/shared.h"
#include "common/store_name.h"
#include "console/console.h"
#include "receive/handoff.h"
#include "receive/state.h"
#include "support/fixtures.h"
#include "support/harness.h"
#include "support/program_test.h"

namespace {

namespace fs = std::filesystem;
using testing_support::file_present;
using testing_support::read_file;
using testing_support::write_file;

// The program's working folder is the working folder of the program-test base, which also
// holds "receive".
class HandOffTest : public testing_support::ProgramTest {
protected:
    // Each test starts from fresh program state, so DataFileName and the numbers begin empty and
    // zero.
    HandOffTest() { restart(); }
    // The program path points at the working folder, which is where INVENTOR.DAT is read and where
    // QUORRAL.DAT and QUORRAL are written and started.
    void set_program() override { con::set_program_path(work_.string(), "receive"); }

    // Reads a hand-off file holding `bytes`.
    void Read(const std::string& bytes) {
        write_file(work("INVENTOR.DAT"), bytes);
        run("", [] { receive::ReadHandOffFile(); });
    }
};

TEST_F(HandOffTest, ReadsTheFourItemsAndDeletesTheFile) {
    // The items are the store name, mode, pass-back and return numbers, in that order. The
    // negative pass-back is kept.
    Read("\"MyStore\",1,-3,1\r\n");
    const auto& st = receive::state();
    EXPECT_EQ(common::shared().DataFileName, "MyStore");  // as written, not upper-cased
    EXPECT_EQ(st.ModeNumber, 1);
    EXPECT_EQ(st.PassBackNumber, -3);
    EXPECT_EQ(st.ReturnNumber, 1);
    EXPECT_FALSE(file_present(work("INVENTOR.DAT")));
    EXPECT_FALSE(con::handler_armed());
}

TEST_F(HandOffTest, ItemsThatAreNotThereKeepTheirStartValues) {
    Read("\"MYSTORE\"\r\n");
    EXPECT_EQ(common::shared().DataFileName, "MYSTORE");
    EXPECT_EQ(receive::state().ModeNumber, 0);
    EXPECT_EQ(receive::state().PassBackNumber, 0);
    EXPECT_EQ(receive::state().ReturnNumber, 0);
    EXPECT_FALSE(file_present(work("INVENTOR.DAT")));
}

TEST_F(HandOffTest, ItemForms) {
    struct Case {
        const char* bytes;
        const char* name;
        int mode;
    };
    // Unquoted names are trimmed and a leading tab is skipped. Numbers are cut toward zero: 1.9
    // gives 1 and -2.7 gives -2. Line breaks separate items like commas do. An empty file gives an
    // empty name and 0.
    for (const Case& c :
         {Case{"  MYSTORE  ,2\r\n", "MYSTORE", 2}, Case{"\t\"AB\",1.9", "AB", 1},
          Case{"AB\r\n-2.7\r\n", "AB", -2}, Case{"\"AB\"\n1\n", "AB", 1}, Case{"", "", 0}}) {
        con::reset_program_state();
        Read(c.bytes);
        EXPECT_EQ(common::shared().DataFileName, c.name) << c.bytes;
        EXPECT_EQ(receive::state().ModeNumber, c.mode) << c.bytes;
        EXPECT_FALSE(file_present(work("INVENTOR.DAT"))) << c.bytes;
    }
}

// A name that is not a DOS base name is no store: the picker runs, and no file name can
// lead into another folder.
TEST_F(HandOffTest, OnlyDosBaseNamesAreTakenAsStores) {
    // A refused name leaves DataFileName empty, but the items after it are still read, so the mode
    // is still 1.
    for (const char* name : {"..\\OTHER", "../X", "C:X", "TOOLONGNM", "A B", "A.POS", "A*"}) {
        con::reset_program_state();
        Read(std::string("\"") + name + "\",1,0,0\r\n");
        EXPECT_EQ(common::shared().DataFileName, "") << name;
        EXPECT_EQ(receive::state().ModeNumber, 1) << name;
    }
    for (const char* name : {"A", "STORE_1", "my-st~{}", "$#%&'()@", "^!"}) {
        EXPECT_TRUE(common::IsStoreName(name)) << name;
    }
}

TEST_F(HandOffTest, AMissingFileChangesNothingAndShowsNothing) {
    // The text printed first must still be on row 1 afterwards, which shows that a missing file
    // draws nothing.
    con::print_text("work");
    run("", [] { receive::ReadHandOffFile(); });
    EXPECT_EQ(h().row(1).substr(0, 4), "work");
    EXPECT_FALSE(h().shows("Unhandled"));
    EXPECT_EQ(common::shared().DataFileName, "");
    EXPECT_EQ(receive::state().ReturnNumber, 0);
    EXPECT_FALSE(con::handler_armed());
}

TEST_F(HandOffTest, TheHandBackLine) {
    // The line is the quoted name, the pass-back number and the return number, with no line end.
    // The largest int is written in full.
    EXPECT_EQ(receive::HandBackLine("MYSTORE", -7, 1), "\"MYSTORE\",-7,1");
    EXPECT_EQ(receive::HandBackLine("A", 0, 2147483647), "\"A\",0,2147483647");
}

TEST_F(HandOffTest, HandBackWritesTheFileAndStartsQuorral) {
    const std::string program = work("QUORRAL");
    // A shell script with execute permission stands in as QUORRAL, so starting it succeeds.
    write_file(program, "#!/bin/sh\n");
    ::chmod(program.c_str(), 0755);
    common::shared().DataFileName = "MYSTORE";
    receive::state().PassBackNumber = -7;
    receive::state().ReturnNumber = 1;
    bool returned = false;
    run("", [&] {
        receive::HandBackAndEnd();
        returned = true;
    });
    // On success, HandBackAndEnd does not return. The file gets a CR LF line end, and QUORRAL is
    // started with no arguments.
    EXPECT_FALSE(returned);
    EXPECT_EQ(read_file(work("QUORRAL.DAT")), "\"MYSTORE\",-7,1\r\n");
    EXPECT_EQ(fs::path(h().exit_info().exec_program).filename(), "QUORRAL");
    EXPECT_TRUE(h().exit_info().exec_args.empty());
}

TEST_F(HandOffTest, WithoutQuorralTheErrorBoxAsksAndTheFileStays) {
    common::shared().DataFileName = "MYSTORE";
    receive::state().ReturnNumber = 3;
    write_file(work("QUORRAL.DAT"), "old");
    bool asked = false;
    // The check runs at the key prompt, while the error box for error 53 is on screen.
    h().on_key([&](size_t) { asked = h().shows("Unhandled Error #53"); });
    bool returned = false;
    EXPECT_EQ(run("y",
                  [&] {
                      receive::HandBackAndEnd();
                      returned = true;
                  }),
              0);
    EXPECT_TRUE(asked);
    EXPECT_TRUE(returned);
    // The old file is replaced even though QUORRAL could not be started. The pass-back is 0
    // because it was never set after restart.
    EXPECT_EQ(read_file(work("QUORRAL.DAT")), "\"MYSTORE\",0,3\r\n");
}

}  // namespace
