// An in-process restart (the quit menu's) starts the kitchen afresh: nothing the first run
// installed or learned acts in the second.
#include "common/profile.h"
#include "console/state_registry.h"
#include "kitchen/kitchen_texts.h"
#include "kitchen/print_order.h"
#include "kitchen/profile.h"
#include "kitchen/transfer_probe.h"
#include "print_fixture.h"
#include "support/fixtures_transfer.h"

namespace {

using kitchen_test::PrintTest;

class KitchenRestart : public PrintTest {
protected:
    // What the second run's start sets up again, with no reset of its own.
    void second_start() {
        common::profile() = kitchen::KitchenProfile();
        kitchen::LoadKitchenTexts();
        auto& sh = common::shared();
        sh.DataPath = data().data_path();
        sh.DataFileName = kitchen_test::kStore;
        auto& st = kitchen::state();
        st.TransferExtension = ".KIT";
        st.PrinterPort = "LPT1:";
        st.KitchenOptions[kitchen::opt::PrintReceipts] = 1;
        st.KitchenOptions[kitchen::opt::PaperKind] = 1;
        kitchen::SetPrinterStatusSource([](const std::string&) { return 223; });
        fake_printer();
    }
    bool probe_finds() {
        bool found = false;
        run("", [&] { found = kitchen::ProbeTransferFile().found; });
        return found;
    }
};

TEST_F(KitchenRestart, DropsTheFirstRunsHooksPrinterRecorderAndProbeAnswers) {
    kitchen::SetTransferProbeBudget(10);
    int recorded = 0;
    kitchen::SetPrintOrderRecorder([&](kitchen::PrintLines&) { ++recorded; });
    testing_support::write_file(
        transfer_path(), testing_support::transfer_file_bytes({{"1", "CUSTOMER", "0001", {}}}));
    ASSERT_TRUE(probe_finds());
    ASSERT_TRUE(common::profile().keys.idle);  // the fixture's kitchen key-wait hooks

    std::filesystem::remove(transfer_path());
    con::reset_for_restart();

    EXPECT_FALSE(common::profile().keys.idle);
    EXPECT_FALSE(common::profile().keys.before_wait);
    second_start();
    EXPECT_FALSE(probe_finds());  // asked again, not the first run's answer
    kitchen::PrintLines lines{};
    lines[1] = "TRANS 1";
    lines[2] = "  LINE 1";
    run("", [&] { kitchen::PrintOrder(lines); });
    EXPECT_EQ(recorded, 0);
    EXPECT_NE(printed.find("LINE 1"), std::string::npos);
}

}  // namespace
