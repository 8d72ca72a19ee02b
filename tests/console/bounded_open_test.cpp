// The bounded open: opens by number whose resolution and open run on a worker, bound to the
// number when they answer within the bound, error 71 when they do not (a FIFO without a
// writer stands for a dead share: its open does not return), and late descriptors closed.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <thread>

#include "console/bounded/layer.h"
#include "console/state_registry.h"
#include "fs_fixture.h"

namespace {

using namespace con;

class BoundedOpens : public fs_test::FsTest {
protected:
    void TearDown() override {
        for (const std::string& fifo : fifos) {  // a writer lets a stuck open return
            int fd = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) close(fd);
        }
        reset_state(StateGroup::Platform);
        FsTest::TearDown();
    }
    void make_fifo(const std::string& rel) {
        ASSERT_EQ(mkfifo(at(rel).c_str(), 0666), 0);
        fifos.push_back(at(rel));
    }
    static double seconds_of(const std::function<void()>& f) {
        const auto start = std::chrono::steady_clock::now();
        f();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    // Descriptors this process has open.
    static int open_descriptors() {
        int count = 0;
        DIR* dir = opendir("/proc/self/fd");
        if (dir == nullptr) return -1;
        while (const dirent* e = readdir(dir)) count += e->d_name[0] != '.';
        closedir(dir);
        return count - 1;  // the listing's own
    }
    // Waits (at most 10 s) until the worker of `path` has taken its late answer.
    static void settle(const std::string& path) {
        for (int i = 0; i < 10000 && bounded_given_up_on(path); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    std::vector<std::string> fifos;
};

TEST_F(BoundedOpens, AnOpenThatAnswersWorksAsFileOpen) {
    make_folder("DATA");
    write("DATA/SHOP.TBL", "RECORD-1RECORD-2");
    write("DATA/NOTES.TXT", "first line\r\nsecond\r\n");
    ASSERT_TRUE(file_open_bounded(1, "C:\\data\\shop.tbl", OpenMode::Random, 8, Access::Read,
                                  Create::NoCreate));
    std::string record;
    ASSERT_TRUE(read_record(1, 2, record));
    EXPECT_EQ(record, "RECORD-2");
    EXPECT_EQ(record_count(1), 2);
    EXPECT_FALSE(write_record(1, 1, "CHANGED!"));  // opened for reading only
    EXPECT_EQ(errors, std::vector<int>{err::PathAccess});
    errors.clear();
    file_close(1);
    EXPECT_EQ(read("DATA/SHOP.TBL"), "RECORD-1RECORD-2");

    ASSERT_TRUE(file_open_bounded(2, "C:\\DATA\\NOTES.TXT", OpenMode::Input));
    std::string line;
    ASSERT_TRUE(line_input(2, line));
    EXPECT_EQ(line, "first line");
    file_close(2);

    // A missing register file reads as zero bytes and is not made; one of ours is made.
    ASSERT_TRUE(file_open_bounded(3, "C:\\DATA\\SHOP.IDX", OpenMode::Random, 4, Access::Read,
                                  Create::NoCreate));
    ASSERT_TRUE(read_record(3, 1, record));
    EXPECT_EQ(record, std::string(4, '\0'));
    file_close(3);
    EXPECT_FALSE(exists("DATA/SHOP.IDX"));
    ASSERT_TRUE(file_open_bounded(3, "C:\\DATA\\OWN.DAT", OpenMode::Random, 4));
    EXPECT_TRUE(file_created(3));
    file_close(3);
    EXPECT_TRUE(exists("DATA/OWN.DAT"));
    EXPECT_TRUE(errors.empty());
}

TEST_F(BoundedOpens, FailuresAreTheErrorsOfFileOpen) {
    make_folder("DATA");
    make_folder("DATA/SHOP.GFT");
    write("DATA/SHOP.POS", "x");
    ASSERT_TRUE(file_open(4, "C:\\DATA\\SHOP.POS", OpenMode::Random, 1));
    struct Case {
        int number;
        std::string path;
        OpenMode mode;
        int record_length;
        int error;
    } cases[] = {
        {0, "C:\\DATA\\SHOP.POS", OpenMode::Random, 1, err::BadFileNameOrNumber},
        {4, "C:\\DATA\\SHOP.POS", OpenMode::Random, 1, err::FileAlreadyOpen},
        {5, "C:\\DATA\\SHOP.POS", OpenMode::Random, 0, err::IllegalFunctionCall},
        {5, "C:\\DATA\\MISSING.TXT", OpenMode::Input, 128, err::FileNotFound},
        {5, "C:\\GONE\\SHOP.TBL", OpenMode::Random, 8, err::PathNotFound},
        {5, "C:\\DATA\\SHOP.GFT", OpenMode::Random, 35, err::PathAccess},  // a folder
        {5, "C:\\DATA\\SHOP.GFT", OpenMode::Input, 128, err::PathAccess},
    };
    for (const Case& c : cases) {
        errors.clear();
        EXPECT_FALSE(file_open_bounded(c.number, c.path, c.mode, c.record_length));
        EXPECT_EQ(errors, std::vector<int>{c.error}) << c.path;
        EXPECT_FALSE(file_is_open(5)) << c.path;
    }
    EXPECT_FALSE(exists("GONE"));
}

TEST_F(BoundedOpens, AnOpenThatDoesNotAnswerFailsAfterTheBoundAndTheNextAtOnce) {
    make_folder("DATA");
    make_fifo("DATA/SHOP.TBL");
    write("DATA/SHOP.POS", "store");
    const std::string path = "C:\\DATA\\SHOP.TBL";
    const double first = seconds_of(
        [&] { EXPECT_FALSE(file_open_bounded(2, path, OpenMode::Random, 120, Access::Read)); });
    EXPECT_GE(first, kShareBoundSeconds - 0.05);
    EXPECT_EQ(errors, std::vector<int>{err::DiskNotReady});
    EXPECT_FALSE(file_is_open(2));
    EXPECT_TRUE(bounded_given_up_on(path));

    // The same path again: its worker still hangs, so it fails at once.
    errors.clear();
    const double second = seconds_of(
        [&] { EXPECT_FALSE(file_open_bounded(2, path, OpenMode::Random, 120, Access::Read)); });
    EXPECT_LT(second, 1.0);
    EXPECT_EQ(errors, std::vector<int>{err::DiskNotReady});

    // Another file of the folder has a worker of its own.
    errors.clear();
    ASSERT_TRUE(file_open_bounded(3, "C:\\DATA\\SHOP.POS", OpenMode::Random, 5, Access::Read));
    std::string record;
    EXPECT_TRUE(read_record(3, 1, record));
    EXPECT_EQ(record, "store");
    EXPECT_TRUE(errors.empty());
}

TEST_F(BoundedOpens, ALateDescriptorIsClosedByTheWorker) {
    make_fifo("SHOP.GFT");
    const std::string path = "C:\\SHOP.GFT";
    EXPECT_FALSE(file_open_bounded(1, path, OpenMode::Random, 35, Access::Read));
    const int before = open_descriptors();
    // A writer comes: the worker's open returns with a descriptor nobody waits for.
    const int writer = open(at("SHOP.GFT").c_str(), O_WRONLY | O_NONBLOCK);
    ASSERT_GE(writer, 0);
    settle(path);
    EXPECT_FALSE(bounded_given_up_on(path));
    EXPECT_EQ(open_descriptors(), before + 1);  // the writer's only
    close(writer);
    EXPECT_EQ(errors, std::vector<int>{err::DiskNotReady});
}

TEST_F(BoundedOpens, AnAnswerWithinTheBoundIsTaken) {
    // A FIFO whose writer comes after a while: the open answers in time, and what answered
    // is refused as no regular file, not as a disk that is not ready.
    make_fifo("POLE.DAT");
    std::thread writer([fifo = at("POLE.DAT")] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        for (int i = 0; i < 1000; ++i) {
            const int fd = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
                close(fd);
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    EXPECT_FALSE(file_open_bounded(1, "C:\\POLE.DAT", OpenMode::Random, 22, Access::Read));
    writer.join();
    EXPECT_EQ(errors, std::vector<int>{err::PathAccess});
    EXPECT_FALSE(bounded_given_up_on("C:\\POLE.DAT"));
}

// One table of calls still out: a read of the bounded reader stuck on a file for one bound
// makes the bounded open of that file (in any spelling) fail at once, and an open given up
// makes a read of that file answer error 71 at once; other files go on.
TEST_F(BoundedOpens, AStuckReadAndAStuckOpenOfOneFileFailEachOtherAtOnce) {
    make_folder("DATA");
    make_fifo("DATA/SHOP.TBL");
    make_fifo("DATA/SHOP.IDX");
    write("DATA/SHOP.POS", "store");
    BoundedReader reads({}, Create::NoCreate);
    reads.request("C:\\DATA\\SHOP.TBL");
    reads.wait(0);
    std::this_thread::sleep_for(std::chrono::duration<double>(kShareBoundSeconds + 0.1));
    EXPECT_TRUE(bounded_given_up_on("c:/data/shop.tbl"));
    bool opened = true;
    EXPECT_LT(seconds_of([&] {
                  opened = file_open_bounded(1, "c:\\data\\shop.tbl", OpenMode::Random, 120,
                                             Access::Read);
              }),
              0.5);
    EXPECT_FALSE(opened);
    EXPECT_EQ(errors, std::vector<int>{err::DiskNotReady});

    errors.clear();
    EXPECT_FALSE(file_open_bounded(2, "C:\\DATA\\SHOP.IDX", OpenMode::Random, 120, Access::Read));
    EXPECT_EQ(errors, std::vector<int>{err::DiskNotReady});
    BoundedAnswer answer;
    EXPECT_LT(seconds_of([&] {
                  reads.request("C:\\DATA\\SHOP.IDX");
                  reads.wait(kShareBoundSeconds);
                  answer = reads.answer("C:\\DATA\\SHOP.IDX");
              }),
              0.5);
    EXPECT_EQ(answer.status, BoundedAnswer::Ready);
    EXPECT_EQ(answer.error, err::DiskNotReady);

    reads.request("C:\\DATA\\SHOP.POS");
    reads.wait(kShareBoundSeconds);
    EXPECT_EQ(reads.answer("C:\\DATA\\SHOP.POS").error, 0);
}

// A job that follows its open file for longer than the bound (a pole display's follower) is
// no call given up: the open of the same file goes through.
TEST_F(BoundedOpens, AReadWhoseJobRunsLongHoldsUpNoOpenOfItsFile) {
    write("POLE.DAT", "pole");
    const auto job = [](RangeReader&, std::string&) {
        std::this_thread::sleep_for(std::chrono::duration<double>(kShareBoundSeconds + 0.2));
        return 0;
    };
    BoundedReader reads(job, Create::NoCreate);
    reads.request("C:\\POLE.DAT");
    reads.wait(0);
    std::this_thread::sleep_for(std::chrono::duration<double>(kShareBoundSeconds + 0.1));
    EXPECT_FALSE(bounded_given_up_on("C:\\POLE.DAT"));
    EXPECT_TRUE(file_open_bounded(1, "C:\\POLE.DAT", OpenMode::Random, 4, Access::Read));
    EXPECT_TRUE(errors.empty());
    file_close(1);
    reads.wait(1);
}

}  // namespace
