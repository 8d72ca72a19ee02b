// The built lookup program with the register's folder on a share that stops answering: the
// saves of the store's .LKP, the look at a new register folder and the gift-card folder's
// check give up within their bound, the station shows the failure and takes the next key,
// and once the share answers again a save is made once and no lock file stays.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/dead_share_run.h"
#include "support/fixtures.h"
#include "support/fixtures_lookup.h"
#include "support/other_station.h"
#include "support/process.h"
#include "shop_files.h"

namespace lookup_test {
namespace {

namespace fs = std::filesystem;
using testing_support::read_file;
using testing_support::write_file;

constexpr size_t kLookupRecordBytes = 80;

// The installed lookup whose register folder DATA is a link to the dead share, which holds
// the store SHOP.
class LookupOnADeadShare : public testing_support::ProgramOnADeadShare {
protected:
    LookupOnADeadShare() : ProgramOnADeadShare("lookup", "DATA") {}
    void SetUp() override {
        ProgramOnADeadShare::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        WriteShopFiles(backing_, {testing_support::stock_item(1, 42, "BLUE WIDGET", 1234)},
                       {{"CARD2", 4075}});
        testing_support::LookupSettingsImage settings;
        settings.path = "DATA\\";
        settings.file_name = "SHOP";
        write_file(folder_ / "LOOKUP.DAT", testing_support::lookup_settings_bytes(settings));
    }
};

constexpr char kToTheMenu[] = "x{ENTER}{UNTIL \"6. Quit program.\" 10}";
constexpr char kToTheEnd[] = "{UNTIL \"6. Quit program.\" 10}6{ENTER}{UNTIL \"Goodbye.\" 10}x";

const std::vector<std::string> kShopFiles = {"SHOP", "SHOP.IDX", "SHOP.POS", "SHOP.TBL"};

// A save of the store's .LKP: its editing keys, the key that saves, and what the saved file
// then holds.
struct LkpSave {
    const char* what;
    std::string edit;
    std::string save;
    std::string held;  // in the saved file, once
};

TEST_F(LookupOnADeadShare, ASaveOfTheLkpGivesTheErrorBoxAndIsMadeOnceWhenTheShareIsBack) {
    const LkpSave saves[] = {
        {"instructions",
         "5{ENTER}{UNTIL \"Press any key.\" 10}x{UNTIL \"INSTRUCTION SET 1\" 10}"
         "Type the stock number.",
         "{ESC}", "Type the stock number."},
        {"password", "3{ENTER}{UNTIL \"PASSWORD:\" 10}abc-1", "{TAB}", "ABC-1   "},
    };
    for (const LkpSave& c : saves) {
        SCOPED_TRACE(c.what);
        fs::remove(backing_ + "/SHOP.LKP");
        // Snapshot 1: edited, the share goes; 2: the error box, the share comes back; the
        // same edit is saved again.
        const int status =
            Run(std::string(kToTheMenu) + c.edit + "{SNAP}{WAIT 1}" + c.save +
                    "{UNTIL \"Unhandled Error #71\" 3}{SNAP}{WAIT 2}y"
                    "{UNTIL \"6. Quit program.\" 3}" +
                    c.edit + c.save + "{UNTIL \"6. Quit program.\" 10}{SNAP}" + kToTheEnd,
                {.block_at = 1, .unblock_at = 2});
        ASSERT_EQ(status, 0) << screens;
        EXPECT_TRUE(Shows(2, "OPEN DATA\\SHOP.LKP")) << screens;
        EXPECT_TRUE(Shows(2, "Disk not ready")) << screens;
        const std::string lkp = read_file(backing_ + "/SHOP.LKP");
        EXPECT_EQ(lkp.size() % kLookupRecordBytes, 0u);
        const size_t at = lkp.find(c.held);
        ASSERT_NE(at, std::string::npos) << lkp;
        EXPECT_EQ(lkp.find(c.held, at + 1), std::string::npos) << lkp;
        std::vector<std::string> expected = kShopFiles;
        expected.push_back("SHOP.LKP");
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(ShareFiles(), expected);  // no lock file left
    }
}

// The share stops answering right after the save has made its lock file, while it still
// answers the looks at names: the anchor's try gives up after its name resolved, and the
// delete of the lock file that follows in that key is not waited for, so the key waits one
// bound, not two.
TEST_F(LookupOnADeadShare, ASaveWhoseShareStopsAfterItsLockFileWaitsOneBound) {
    // Snapshot 1: edited, the share is to stop; 2: the error box, one second's wait and one
    // bound after it; the share comes back.
    const int status =
        Run(std::string(kToTheMenu) +
                "3{ENTER}{UNTIL \"PASSWORD:\" 10}abc-1{SNAP}{WAIT 1}{TAB}"
                "{UNTIL \"Unhandled Error #71\" 5}{SNAP}{WAIT 2}y{UNTIL \"6. Quit program.\" 5}" +
                kToTheEnd,
            testing_support::kStopsRightAfterALockFile);
    ASSERT_EQ(status, 0) << screens;
    ExpectAtMostOneBoundAfter(1, 1.0);
    for (const std::string& name : ShareFiles())  // no lock file left once the share is back
        EXPECT_NE(name, "_HOP.LKP");
}

// The password save's release meets a share that stops just as its first call on the lock
// file reaches it, and another station takes the lock over meanwhile: once the share answers,
// that station's lock file stays as it wrote it, and nothing of this station's is left.
TEST_F(LookupOnADeadShare, AReleaseWhoseShareStopsKeepsTheLockAnotherStationTookMeanwhile) {
    const testing_support::TempFolder logs;
    const std::string log = logs / "requests.txt";
    share_->log_requests(log);
    share_->block_at_request("unlink,rename", "_HOP.LKP");
    const std::string lock = backing_ + "/_HOP.LKP";
    struct stat theirs {};
    bool sent = false;
    // Snapshot 1: the menu after the save, the release's call waiting at the share.
    const int status = Run(std::string(kToTheMenu) +
                               "3{ENTER}{UNTIL \"PASSWORD:\" 10}abc-1{TAB}"
                               "{UNTIL \"6. Quit program.\" 10}{SNAP}{WAIT 1}" +
                               kToTheEnd,
                           {.unblock_at = 1, .blocks_itself = true}, {}, {}, [&] {
                               const std::string requests = read_file(log);
                               sent = requests.find(" rename /_HOP.LKP\n") != std::string::npos ||
                                      requests.find(" unlink /_HOP.LKP\n") != std::string::npos;
                               write_file(lock + ".new", "\"STOP\"\r\n");
                               fs::rename(lock + ".new", lock);
                               ::stat(lock.c_str(), &theirs);
                           });
    ASSERT_EQ(status, 0) << screens;
    EXPECT_TRUE(sent) << "the release's call on the lock file did not reach the share";
    EXPECT_EQ(read_file(lock), "\"STOP\"\r\n");
    struct stat now {};
    ASSERT_EQ(::stat(lock.c_str(), &now), 0);
    EXPECT_EQ(now.st_ino, theirs.st_ino);
    const std::string lkp = read_file(backing_ + "/SHOP.LKP");
    const size_t at = lkp.find("ABC-1   ");
    ASSERT_NE(at, std::string::npos) << lkp;
    EXPECT_EQ(lkp.find("ABC-1   ", at + 1), std::string::npos) << lkp;
    std::vector<std::string> expected = kShopFiles;
    expected.push_back("SHOP.LKP");
    expected.push_back("_HOP.LKP");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(ShareFiles(), expected);
}

TEST_F(LookupOnADeadShare, ARegisterFolderThatDoesNotAnswerIsRefusedAndTakenOnceItAnswers) {
    // Snapshot 1: the folder form, the share goes; 2: the refusal, the share comes back.
    const int status =
        Run(std::string(kToTheMenu) +
                "2{ENTER}{UNTIL \"FILENAME:\" 10}{SNAP}{WAIT 1}{TAB}"
                "{UNTIL \"Invalid PATH!!!\" 3}{SNAP}{WAIT 2}x{TAB}{UNTIL \"6. Quit program.\" 5}" +
                kToTheEnd,
            {.block_at = 1, .unblock_at = 2});
    ASSERT_EQ(status, 0) << screens;
    EXPECT_EQ(ShareFiles(), kShopFiles);  // the folder's scratch files are gone
}

TEST_F(LookupOnADeadShare, AGiftCardFolderThatDoesNotAnswerGivesTheErrorBoxAndNoCard) {
    const int status =
        Run(std::string(kToTheMenu) +
                "1{ENTER}{UNTIL \"STOCK NUMBER\" 10}{SNAP}{WAIT 1}"
                "{F1}{UNTIL \"GIFT CARD ID\" 5}card2{ENTER}{UNTIL \"Unhandled Error #71\" 3}"
                "{SNAP}{WAIT 2}y{UNTIL \"STOCK NUMBER\" 3}{SNAP}"
                // The share is back: the card's balance.
                "{UNTIL \"STOCK NUMBER\" 5}{F1}{UNTIL \"GIFT CARD ID\" 5}card2{ENTER}"
                "{UNTIL \"BALANCE\" 5}{SNAP}x{UNTIL \"STOCK NUMBER\" 5}{ESC}" +
                kToTheEnd,
            {.block_at = 1, .unblock_at = 2});
    ASSERT_EQ(status, 0) << screens;
    EXPECT_TRUE(Shows(2, "DIR DATA\\SHOP")) << screens;
    EXPECT_EQ(screens.find("CARD NOT FOUND"), std::string::npos) << screens;
    EXPECT_TRUE(Shows(4, "40.75")) << screens;
}

// A price check while the share does not answer: the table's error box, no answer; the
// share back, the next price check finds the item. The table's open fails at the bound, or
// at once while an earlier open of it is still out (a second price check).
TEST_F(LookupOnADeadShare, APriceCheckThatCannotReadTheTableSaysSoAndFindsTheItemOnceItAnswers) {
    const std::string to_the_check = "1{ENTER}{UNTIL \"STOCK NUMBER\" 10}{SNAP}{WAIT 1}42{ENTER}";
    const std::string box = "{UNTIL \"Unhandled Error #71\" 5}";
    const struct {
        const char* what;
        std::string keys;
    } cases[] = {
        {"the open at its bound", to_the_check},
        {"the open refused at once", to_the_check + box + "y{UNTIL \"STOCK NUMBER\" 3}42{ENTER}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Snapshot 2: the box, the share comes back; 3: the screen after it; 4: the price
        // check with the share back.
        const int status = Run(std::string(kToTheMenu) + c.keys + box +
                                   "{SNAP}{WAIT 2}y{UNTIL \"STOCK NUMBER\" 3}{SNAP}"
                                   "42{ENTER}{UNTIL \"BLUE WIDGET\" 5}{SNAP}{ESC}" +
                                   kToTheEnd,
                               {.block_at = 1, .unblock_at = 2});
        ASSERT_EQ(status, 0) << screens;
        EXPECT_TRUE(Shows(2, "OPEN DATA\\SHOP.TBL")) << screens;
        EXPECT_TRUE(Shows(2, "Disk not ready")) << screens;
        EXPECT_EQ(screens.find("ITEM NOT FOUND"), std::string::npos) << screens;
        EXPECT_FALSE(Shows(3, "BLUE WIDGET")) << screens;
        EXPECT_TRUE(Shows(4, "12.34")) << screens;
    }
}

// The share dead at the set-up: its files' boxes; once it answers, the price check reads
// the table and its index afresh and finds the item.
TEST_F(LookupOnADeadShare, AnIndexTheSetUpCouldNotReadIsReadAtThePriceCheck) {
    const int status = Run(std::string(kToTheMenu) +
                               "{SNAP}{WAIT 1}1{ENTER}{UNTIL \"Unhandled Error #71\" 5}y"
                               "{UNTIL \"Unhandled Error #71\" 5}{SNAP}{WAIT 2}y"
                               "{UNTIL \"STOCK NUMBER\" 5}42{ENTER}{UNTIL \"BLUE WIDGET\" 5}{SNAP}"
                               "{ESC}" +
                               kToTheEnd,
                           {.block_at = 1, .unblock_at = 2});
    ASSERT_EQ(status, 0) << screens;
    EXPECT_EQ(screens.find("ITEM NOT FOUND"), std::string::npos) << screens;
    EXPECT_TRUE(Shows(3, "BLUE WIDGET")) << screens;
}

}  // namespace
}  // namespace lookup_test
