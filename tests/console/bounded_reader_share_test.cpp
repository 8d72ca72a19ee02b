// The bounded reader's wait as the layer's calls wait, for a job whose reads are steps of the
// read: on a share that answers each step late, the read is waited for however long its steps
// take together; on one that stops answering in the job's read, it is given up one bound after
// the share's last answer, and the file is refused while it is out.
#include <chrono>
#include <memory>
#include <thread>

#include "console/bounded/layer.h"
#include "console/keyboard.h"
#include "dead_share_fixture.h"

namespace {

using namespace con;
using fs_test::seconds_of;

class BoundedReaderOnADeadShare : public fs_test::FsOnADeadShare {
protected:
    void before_mount() override { write("backing/SHOP.TBL", "stock table bytes"); }
    void TearDown() override {
        share->unblock();
        reads.reset();
        FsOnADeadShare::TearDown();
    }
    // A reader whose job reads the file's first 20 bytes, as a step of the read.
    BoundedReader& reader() {
        BoundedTiming timing;
        timing.job_on_share = true;
        reads = std::make_unique<BoundedReader>(
            [](RangeReader& file, std::string& kept) { return file.read(0, 20, kept); },
            Create::NoCreate, timing);
        return *reads;
    }
    std::unique_ptr<BoundedReader> reads;
};

TEST_F(BoundedReaderOnADeadShare, AReadOnAShareThatAnswersEachStepLateIsWaitedFor) {
    // Each step well within the bound, the open, the read and the close together past it.
    share->set_delay(0.5);
    BoundedReader& r = reader();
    const std::string path = on_share("SHOP.TBL");
    const double took = seconds_of([&] {
        r.request(path);
        r.wait_bounded();
    });
    const BoundedAnswer answer = r.answer(path);
    ASSERT_EQ(answer.status, BoundedAnswer::Ready) << took << " s";
    EXPECT_EQ(answer.error, 0);
    EXPECT_EQ(answer.bytes, "stock table bytes");
    EXPECT_GT(took, kShareBoundSeconds);
    share->set_delay(0);
}

TEST_F(BoundedReaderOnADeadShare, AReadWhoseShareStopsInTheJobIsGivenUpOneBoundAfter) {
    BoundedReader& r = reader();
    const std::string path = on_share("SHOP.TBL");
    share->block_at_next_read("SHOP.TBL");
    const double took = seconds_of([&] {
        r.request(path);
        r.wait_bounded();
    });
    EXPECT_EQ(r.answer(path).status, BoundedAnswer::Pending);
    EXPECT_GE(took, kShareBoundSeconds - 0.05);
    EXPECT_LT(took, kShareBoundSeconds + 0.9);
    // Given up while its read is out: a call on the file fails at once.
    EXPECT_TRUE(bounded_given_up_on(path));
    EXPECT_FALSE(may_call_on(path));

    // The share answers: the read ends, and the next one reads the file.
    share->unblock();
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (bounded_given_up_on(path) && std::chrono::steady_clock::now() < give_up)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_FALSE(bounded_given_up_on(path));
    for (int i = 0; i < 1000 && r.answer(path).status == BoundedAnswer::Pending; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        r.wait(0);
    }
    inkey_string();  // the next key: the share is no longer known dead
    r.forget();
    r.request(path);
    r.wait_bounded();
    const BoundedAnswer answer = r.answer(path);
    ASSERT_EQ(answer.status, BoundedAnswer::Ready);
    EXPECT_EQ(answer.bytes, "stock table bytes");
}

}  // namespace
