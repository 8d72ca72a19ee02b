// Mode 3 beside a real register writer (tools/polesim) on the real clock: every row pairs
// the lines of one item, and the screen ends on the last item and its totals. And one whole
// run of the built program on a new station, driven by a key script, while polesim rings up.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <thread>

#include "brimlet/money.h"
#include "brimlet/profile.h"
#include "brimlet/scrolling_list.h"
#include "brimlet/texts.h"
#include "common/pole_file.h"
#include "common/shared.h"
#include "console/console.h"
#include "support/fixtures.h"
#include "support/harness.h"
#include "support/pole_fixtures.h"
#include "support/program_folder.h"
#include "support/process.h"
#include "support/program_run.h"


namespace brimlet_test {
namespace {

namespace fs = std::filesystem;
using testing_support::read_file;

// One logged item of polesim: folder, counter, line 1, line 2, highlight, net, tax, total.
std::vector<std::vector<std::string>> log_items(const std::string& log) {
    std::vector<std::vector<std::string>> items;
    std::stringstream in(log);
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> fields;
        std::stringstream l(line);
        for (std::string f; std::getline(l, f, '\t');) fields.push_back(f);
        if (fields.size() == 8) items.push_back(fields);
    }
    return items;
}

std::string pair_of(const std::vector<std::string>& item) {
    std::string a = item[2], b = item[3];
    a.resize(20, ' ');
    b.resize(20, ' ');
    return a + b;
}

// Each row of the list is the pair of one logged item, newer rows below older ones; an item
// rung up while the display settled on the one before may be passed over, never mixed.
void expect_rows_of_items(const testing_support::Harness& h,
                          const std::vector<std::vector<std::string>>& items) {
    size_t previous = 0;
    for (int row = 1; row <= 23; ++row) {
        const std::string shown = h.row(row);
        if (shown == std::string(40, ' ')) continue;
        size_t found = items.size();
        for (size_t i = 0; i < items.size(); ++i)
            if (pair_of(items[i]) == shown) found = i;
        ASSERT_LT(found, items.size()) << "row " << row << ": " << shown;
        EXPECT_GE(found, previous) << row;
        previous = found;
    }
}

// The keys that wait until the list's totals line shows the total of polesim's first `items`
// items, which comes after the last item's lines.
std::string TotalShown(long items) {
    return "{UNTIL \"TL " +
           brimlet::FormatMoney(0, testing_support::polesim_totals(items).TotalAmount) + "\" 10}";
}

class BrimletPolesimTest : public ::testing::Test {
protected:
    testing_support::TempFolder folder_;
};

// Mode 3 in-process on the real clock while polesim rings `items` items at `every` ms into
// REG; the run ends once the last one shows. Returns polesim's log.
std::vector<std::vector<std::string>> follow_polesim(const fs::path& work,
                                                     testing_support::Harness& h, int items,
                                                     const std::string& every) {
    common::profile() = brimlet::BrimletProfile();
    brimlet::LoadBrimletTexts();
    common::shared().DataPath = "REG\\";
    const std::string log = (work / "polesim.log").string();
    testing_support::Process sim(
        POLESIM_PROGRAM,
        {"--items", std::to_string(items), "--every", every, (work / "REG").string()},
        work.string(), {}, log);
    h.keys("{UNTIL \"REG #" + std::to_string(items) + "\" 40}" + TotalShown(items) + "{ESC}");
    EXPECT_EQ(h.run([] { brimlet::ScrollingListMode(); }), 0);
    EXPECT_EQ(sim.end_status(), 0);
    return log_items(read_file(log));
}

TEST_F(BrimletPolesimTest, TheListFollowsSixtyItemsRungUpByPolesim) {
    const fs::path work = fs::path(folder_.path());
    fs::create_directories(work / "REG");
    testing_support::ProgramFolder here(work, "brimlet");
    testing_support::Harness h(testing_support::kRealClock);
    const auto items = follow_polesim(work, h, 60, "50-150");
    ASSERT_EQ(items.size(), 60u);
    expect_rows_of_items(h, items);
    EXPECT_EQ(h.row(23), pair_of(items.back()));
    const auto& last = items.back();
    EXPECT_EQ(h.row(25).substr(27),
              "TL " + brimlet::FormatMoney(0, std::stoi(last[7])) +
                  std::string(10 - brimlet::FormatMoney(0, std::stoi(last[7])).size(), ' '));
    const std::string file = read_file((work / "REG" / "POLE.DAT").string());
    const common::PoleTotals t = common::DecodePoleTotals(file.substr(60));
    EXPECT_EQ(std::to_string(t.TotalAmount), last[7]);
    EXPECT_EQ(t.ShowTotals, ' ');  // shown, and marked so
}

TEST_F(BrimletPolesimTest, AScriptedRunFollowsARegister) {
    const std::string built = testing_support::BuiltProgramsFolder() + "/brimlet";
    ASSERT_TRUE(fs::exists(built)) << built;
    const fs::path work = fs::path(folder_.path());
    fs::create_directories(work / "REG");
    fs::copy_file(built, work / "brimlet");
    const std::string keys = (work / "keys.txt").string(), screen = (work / "screen.txt").string();
    testing_support::write_file(keys,
                                "x{ENTER}"                                  // banner, welcome
                                "{UNTIL \"ENTER SCREEN MODE\" 10}7{ENTER}"  // data folder
                                "{UNTIL \"VARNOSK\" 10} reg{ENTER}"
                                "{UNTIL \"ENTER SCREEN MODE\" 10}3{ENTER}"  // the list
                                "{UNTIL \"REG #2\" 20}" +
                                    TotalShown(2) +
                                    "{SNAP}{ESC}"
                                    "{UNTIL \"ENTER SCREEN MODE\" 10}9{ENTER}");  // the end
    const std::string log = (work / "polesim.log").string();
    testing_support::Process sim(POLESIM_PROGRAM,
                                 {"--items", "2", "--every", "1500-1600", (work / "REG").string()},
                                 work.string(), {}, log);
    const int status = testing_support::RunProgram(
        (work / "brimlet").string(), {"CONSOLE_KEYS=" + keys, "CONSOLE_SCREEN=" + screen});
    const std::string snaps = read_file(screen);
    ASSERT_EQ(status, 0) << snaps;
    EXPECT_EQ(sim.end_status(), 0);

    std::string settings = "reg\\" + std::string(56, ' ') + std::string(60, '\0');
    EXPECT_EQ(read_file((work / "PATH.DAT").string()), settings);
    const auto items = log_items(read_file(log));
    ASSERT_EQ(items.size(), 2u);
    // The list's snapshot: both items, oldest above, on rows 22 and 23 of 40 columns.
    const size_t snap = snaps.find("--- snap");
    ASSERT_NE(snap, std::string::npos);
    std::vector<std::string> rows;
    std::stringstream in(snaps.substr(snap));
    for (std::string line; std::getline(in, line);) rows.push_back(line);
    ASSERT_GE(rows.size(), 26u);
    EXPECT_EQ(rows[22], pair_of(items[0]));
    EXPECT_EQ(rows[23], pair_of(items[1]));
    EXPECT_EQ(rows[25].substr(0, 3), "NT ");
    EXPECT_EQ(rows[25].substr(27),
              "TL " + brimlet::FormatMoney(0, std::stoi(items[1][7])) +
                  std::string(10 - brimlet::FormatMoney(0, std::stoi(items[1][7])).size(), ' '));
}

// A register that writes totals records as fast as it can, each read back 2 ms later: the
// display's write-back never brings back an older record's amounts.
using BrimletWriterTest = BrimletPolesimTest;

TEST_F(BrimletWriterTest, TotalsWrittenFastAreNeverUndone) {
    const fs::path work = fs::path(folder_.path());
    fs::create_directories(work / "REG");
    const std::string pole = (work / "REG" / "POLE.DAT").string();
    testing_support::ring_pole_item(pole, testing_support::pole_lines("SALE", "", 1));
    testing_support::ProgramFolder here(work, "brimlet");
    testing_support::Harness h(testing_support::kRealClock);
    common::profile() = brimlet::BrimletProfile();
    brimlet::LoadBrimletTexts();
    common::shared().DataPath = "REG\\";

    int undone = 0, cleared = 0;
    std::thread writer([&] {
        const int fd = open(pole.c_str(), O_RDWR);
        for (int k = 1; k <= 2000; ++k) {
            const std::string record =
                common::EncodePoleTotals(testing_support::pole_totals(k, k, k));
            pwrite(fd, record.data(), record.size(), common::pole::kTotalsOffset);
            usleep(2000);
            char back[20] = {};
            pread(fd, back, sizeof back, common::pole::kTotalsOffset);
            const common::PoleTotals now =
                common::DecodePoleTotals(std::string_view(back, sizeof back));
            if (now.NetAmount != k || now.TotalAmount != k) ++undone;
            if (now.ShowTotals == ' ') ++cleared;
        }
        close(fd);
        testing_support::ring_pole_item(pole, testing_support::pole_lines("DONE", "", 2));
    });
    h.keys("{UNTIL \"DONE\" 60}{ESC}");
    const int status = h.run([] { brimlet::ScrollingListMode(); });
    writer.join();
    ASSERT_EQ(status, 0);
    EXPECT_EQ(undone, 0);
    EXPECT_GT(cleared, 0);  // the display did show totals and mark them meanwhile
    const std::string totals = h.row(25);
    EXPECT_EQ(totals.substr(0, 3), "NT ");
    EXPECT_NE(totals.find(".00"), std::string::npos) << totals;  // some record's amounts
}

}  // namespace
}  // namespace brimlet_test
