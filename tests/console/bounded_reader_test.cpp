// The bounded reader: reads on worker threads, reuse and back-off on the program clock, and
// files that never answer (a FIFO stands for a dead share: its open does not return).
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "console/bounded/layer.h"
#include "console/clock.h"
#include "fs_fixture.h"

namespace {

using namespace con;

// Holds a job until the test opens it. Shared with the job, which may outlive a test's scope.
struct Gate {
    std::mutex mu;
    std::condition_variable cv;
    bool open = false;
    bool reached = false;  // a job waits (or waited) here
    void release() {
        std::lock_guard lock(mu);
        open = true;
        cv.notify_all();
    }
    void pass() {
        std::unique_lock lock(mu);
        reached = true;
        cv.notify_all();
        cv.wait(lock, [&] { return open; });
    }
    // Whether a job came to the gate within `seconds`.
    bool wait_reached(double seconds) {
        std::unique_lock lock(mu);
        return cv.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return reached; });
    }
};

class BoundedReads : public fs_test::FsTest {
protected:
    void SetUp() override {
        FsTest::SetUp();
        set_clock(std::make_unique<VirtualClock>(20000, 36000.0));
    }
    void TearDown() override {
        gate->release();
        for (const std::string& fifo : fifos) {  // a writer lets a stuck open return
            int fd = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) close(fd);
        }
        BoundedReader::abandon_all();
        set_clock(nullptr);
        FsTest::TearDown();
    }

    // Reads the first 20 bytes; a file starting with "GATE" holds its first read at the gate.
    RangeJob job() {
        return [runs = runs, gate = gate, held = std::make_shared<std::atomic<bool>>(false)](
                   RangeReader& file, std::string& kept) {
            ++*runs;
            int e = file.read(0, 20, kept);
            if (!e && kept.rfind("GATE", 0) == 0 && !held->exchange(true)) gate->pass();
            return e;
        };
    }
    void advance(double seconds) { virtual_clock()->advance(seconds); }
    void make_fifo(const std::string& rel) {
        ASSERT_EQ(mkfifo(at(rel).c_str(), 0666), 0);
        fifos.push_back(at(rel));
    }
    // Passes until `path` is no longer Pending. wait() does not wait for a read left from an
    // earlier pass, so this looks again every millisecond (at most 10 s).
    void settle(BoundedReader& r, const std::string& path) {
        for (int i = 0; i < 10000 && r.answer(path).status == BoundedAnswer::Pending; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            r.wait(0);
        }
    }
    // A read of SLOW.DAT that stays at the gate, left from a pass of its own. It returns
    // once the read is at the gate: a read still queued for its runner when the test goes
    // on (a busy machine) would be one that never ran, not one that is stuck.
    void start_stuck_read(BoundedReader& r) {
        write("SLOW.DAT", "GATE");
        r.request("C:\\SLOW.DAT");
        r.wait(0.01);
        ASSERT_EQ(r.answer("C:\\SLOW.DAT").status, BoundedAnswer::Pending);
        ASSERT_TRUE(gate->wait_reached(10));
    }
    double seconds_of(const std::function<void()>& f) {
        auto start = std::chrono::steady_clock::now();
        f();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

    std::shared_ptr<std::atomic<int>> runs = std::make_shared<std::atomic<int>>(0);
    std::shared_ptr<Gate> gate = std::make_shared<Gate>();
    std::vector<std::string> fifos;
};

TEST_F(BoundedReads, AnswersWithWhatTheJobKeptAndTheFilesIdentity) {
    make_folder("REG1");
    write("REG1/POLE.DAT", "TWENTY BYTES OF TEXT and more");
    BoundedReader reads(job(), Create::Yes);
    reads.request("C:\\reg1\\pole.dat");
    EXPECT_EQ(reads.answer("C:\\reg1\\pole.dat").status, BoundedAnswer::Pending);
    reads.wait(5);
    BoundedAnswer a = reads.answer("C:\\reg1\\pole.dat");
    EXPECT_EQ(a.status, BoundedAnswer::Ready);
    EXPECT_EQ(a.error, 0);
    EXPECT_EQ(a.bytes, "TWENTY BYTES OF TEXT");
    struct stat st;
    ASSERT_EQ(stat(at("REG1/POLE.DAT").c_str(), &st), 0);
    EXPECT_EQ(a.identity.inode, st.st_ino);
    EXPECT_EQ(a.identity.device, st.st_dev);
    EXPECT_EQ(a.identity.size, 29);

    BoundedReader probe(nullptr, Create::NoCreate);
    probe.request("C:\\REG1\\POLE.DAT");
    probe.wait(5);
    EXPECT_EQ(probe.answer("C:\\REG1\\POLE.DAT").identity, a.identity);
    EXPECT_EQ(probe.answer("C:\\REG1\\POLE.DAT").bytes, "");
    EXPECT_EQ(reads.answer("C:\\OTHER.DAT").status, BoundedAnswer::None);

    // A share in the form the register setup shows, resolved on the worker.
    map_share("\\\\REG1\\C:", root);
    reads.request("\\\\reg1\\C:\\REG1\\POLE.DAT");
    reads.wait(5);
    EXPECT_EQ(reads.answer("\\\\reg1\\C:\\REG1\\POLE.DAT").identity, a.identity);
    EXPECT_TRUE(errors.empty());  // never the error dispatch
}

TEST_F(BoundedReads, AResultYoungerThanTheReuseTimeIsReusedWithoutAnOpen) {
    write("POLE.DAT", "x");
    BoundedReader reads(job(), Create::Yes);
    reads.request("C:\\POLE.DAT");
    reads.wait(5);
    advance(0.099);
    reads.request("C:\\POLE.DAT");
    reads.wait(5);
    EXPECT_EQ(*runs, 1);
    EXPECT_EQ(reads.answer("C:\\POLE.DAT").status, BoundedAnswer::Ready);
    advance(0.001);
    EXPECT_EQ(reads.answer("C:\\POLE.DAT").status, BoundedAnswer::None);  // too old to use
    reads.request("C:\\POLE.DAT");
    reads.wait(5);
    EXPECT_EQ(*runs, 2);
    EXPECT_EQ(reads.answer("C:\\POLE.DAT").status, BoundedAnswer::Ready);
}

// A loaded machine may hold the program thread up between the wait and the answer for
// longer than the reuse time: what came in by the end of the wait still answers that pass.
TEST_F(BoundedReads, AReadThatCameInTimeAnswersItsPassHoweverLateItIsAskedFor) {
    write("STORE.POS", "letter");
    BoundedReader reads(job(), Create::NoCreate);
    reads.request("C:\\STORE.POS");
    reads.wait(5);
    advance(0.5);
    EXPECT_EQ(reads.answer("C:\\STORE.POS").bytes, "letter");
    reads.wait(0);  // the next pass asked for nothing: the old result is too old to use
    EXPECT_EQ(reads.answer("C:\\STORE.POS").status, BoundedAnswer::None);
}

TEST_F(BoundedReads, FailedOpensBackOffDoublingToEightSecondsAndASuccessResetsIt) {
    const std::string path = "C:\\REG2\\POLE.DAT";  // the folder is missing
    BoundedReader reads(job(), Create::Yes);
    // One failed read, then `wait` seconds in which nothing is tried.
    auto fails_then_backs_off = [&](double wait) {
        reads.request(path);
        reads.wait(5);
        EXPECT_EQ(reads.answer(path).status, BoundedAnswer::Ready) << wait;
        EXPECT_EQ(reads.answer(path).error, err::PathNotFound) << wait;
        advance(wait - 0.001);
        reads.request(path);
        EXPECT_EQ(reads.answer(path).status, BoundedAnswer::BackingOff) << wait;
        advance(0.001);
    };
    for (double wait : {1.0, 2.0, 4.0, 8.0, 8.0}) fails_then_backs_off(wait);

    make_folder("REG2");
    reads.request(path);
    reads.wait(5);
    EXPECT_EQ(reads.answer(path).error, 0);
    EXPECT_TRUE(exists("REG2/POLE.DAT"));  // created empty in the folder that exists
    ASSERT_EQ(unlink(at("REG2/POLE.DAT").c_str()), 0);
    ASSERT_EQ(rmdir(at("REG2").c_str()), 0);
    advance(0.1);
    fails_then_backs_off(1.0);
    EXPECT_EQ(*runs, 1);
    EXPECT_TRUE(errors.empty());
}

TEST_F(BoundedReads, AMissingFileIsAnAnswerAndNeverBacksOff) {
    BoundedReader reads(job(), Create::NoCreate);
    for (int pass = 0; pass < 3; ++pass) {
        reads.request("C:\\NOPOLE.DAT");
        EXPECT_EQ(reads.answer("C:\\NOPOLE.DAT").status, BoundedAnswer::Pending) << pass;
        reads.wait(5);
        EXPECT_EQ(reads.answer("C:\\NOPOLE.DAT").status, BoundedAnswer::Ready);
        EXPECT_EQ(reads.answer("C:\\NOPOLE.DAT").error, err::FileNotFound);
        advance(0.1);
    }
    EXPECT_FALSE(exists("NOPOLE.DAT"));
}

// The folder is set to an old time stamp, so that the worker may trust it; a file of
// another case put there under that same stamp stays unseen until the folder changes.
TEST_F(BoundedReads, AMissingFileIsLookedForInItsFolderAgainOnlyWhenTheFolderChanged) {
    make_folder("DATA");
    const timespec old_stamp[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, at("DATA").c_str(), old_stamp, 0), 0);
    BoundedReader reads(job(), Create::NoCreate);
    const std::string path = "C:\\DATA\\HILLSIDE.KIT";
    auto read = [&] {
        reads.request(path);
        reads.wait(5);
        const BoundedAnswer a = reads.answer(path);
        EXPECT_EQ(a.status, BoundedAnswer::Ready);
        advance(0.25);
        return a;
    };
    EXPECT_EQ(read().error, err::FileNotFound);
    write("DATA/hillside.kit", "orders");
    ASSERT_EQ(utimensat(AT_FDCWD, at("DATA").c_str(), old_stamp, 0), 0);
    EXPECT_EQ(read().error, err::FileNotFound);  // the folder was not listed again
    EXPECT_EQ(read().error, err::FileNotFound);
    ASSERT_EQ(utimensat(AT_FDCWD, at("DATA").c_str(), nullptr, 0), 0);  // a change: now
    EXPECT_EQ(read().bytes, "orders");

    // A folder changed just now is listed on every read.
    ASSERT_EQ(unlink(at("DATA/hillside.kit").c_str()), 0);
    EXPECT_EQ(read().error, err::FileNotFound);
    write("DATA/Hillside.Kit", "more");
    EXPECT_EQ(read().bytes, "more");
}

TEST_F(BoundedReads, OneReadPerPathAndPassHoweverOftenItIsRequested) {
    write("A.DAT", "a");
    write("B.DAT", "b");
    BoundedReader reads(job(), Create::Yes);
    for (int panel = 0; panel < 6; ++panel) reads.request("C:\\A.DAT");
    reads.request("C:\\B.DAT");
    reads.wait(5);
    EXPECT_EQ(*runs, 2);
    EXPECT_EQ(reads.answer("C:\\A.DAT").bytes, "a");
    EXPECT_EQ(reads.answer("C:\\B.DAT").bytes, "b");
}

// The threads that ran the jobs, by file: one pass wakes one thread, however many files.
class ThreadsOfTheReads {
public:
    RangeJob job() {
        return [log = log_](RangeReader& file, std::string& kept) {
            const int e = file.read(0, 20, kept);
            std::lock_guard lock(log->mu);
            log->threads.insert(std::this_thread::get_id());
            return e;
        };
    }
    size_t threads() const {
        std::lock_guard lock(log_->mu);
        return log_->threads.size();
    }

private:
    struct Log {
        mutable std::mutex mu;
        std::set<std::thread::id> threads;
    };
    std::shared_ptr<Log> log_ = std::make_shared<Log>();
};

// A read that the machine does not run for 10 ms counts as held up and rightly hands the reads
// behind it to a second thread, which a busy machine (the sanitizers' build beside other tests)
// can make happen in any run. So the reader gets a few tries: a reader that takes a thread a
// pass or a file never reads with one.
TEST_F(BoundedReads, OneThreadReadsTheFilesOfEveryPass) {
    for (int r = 1; r <= 6; ++r)
        write("REG" + std::to_string(r) + ".DAT", "register " + std::to_string(r));
    std::vector<size_t> counts;
    for (int attempt = 0; attempt < 5; ++attempt) {
        ThreadsOfTheReads seen;
        BoundedReader reads(seen.job(), Create::Yes);
        for (int pass = 0; pass < 3; ++pass) {
            for (int r = 1; r <= 6; ++r) reads.request("C:\\REG" + std::to_string(r) + ".DAT");
            reads.wait(5);
            for (int r = 1; r <= 6; ++r)
                EXPECT_EQ(reads.answer("C:\\REG" + std::to_string(r) + ".DAT").bytes,
                          "register " + std::to_string(r));
            advance(0.2);
        }
        counts.push_back(seen.threads());
        if (counts.back() == 1u) break;
    }
    EXPECT_EQ(counts.back(), 1u) << "threads of each try: " << testing::PrintToString(counts);
}

// The first file of the pass holds its read up: the reads queued behind it go to another
// thread while it is held (a pass waits for its reads, the held one too, for its budget, so
// this looks every 50 ms, at most 10 s), and the pass after that finds a thread ready for them.
TEST_F(BoundedReads, AReadHeldUpHandsTheReadsBehindItToAnotherThread) {
    write("SLOW.DAT", "GATE");
    for (int r = 1; r <= 5; ++r) write("REG" + std::to_string(r) + ".DAT", "live");
    BoundedReader reads(job(), Create::Yes);
    const auto all_answered = [&] {
        for (int r = 1; r <= 5; ++r)
            if (reads.answer("C:\\REG" + std::to_string(r) + ".DAT").status != BoundedAnswer::Ready)
                return false;
        return true;
    };
    for (int pass = 0; pass < 2; ++pass) {
        reads.request("C:\\SLOW.DAT");
        for (int r = 1; r <= 5; ++r) reads.request("C:\\REG" + std::to_string(r) + ".DAT");
        for (int looks = 0; looks < 200; ++looks) {
            reads.wait(0.05);
            if (all_answered()) break;
        }
        for (int r = 1; r <= 5; ++r)
            EXPECT_EQ(reads.answer("C:\\REG" + std::to_string(r) + ".DAT").bytes, "live") << r;
        EXPECT_EQ(reads.answer("C:\\SLOW.DAT").status, BoundedAnswer::Pending);
        advance(0.2);
    }
    gate->release();
    settle(reads, "C:\\SLOW.DAT");
    EXPECT_EQ(reads.answer("C:\\SLOW.DAT").bytes, "GATE");
    EXPECT_EQ(*runs, 11);
}

TEST_F(BoundedReads, AReadLeftFromAnEarlierPassIsPendingAndNotWaitedFor) {
    write("FAST.DAT", "fast");
    BoundedReader reads(job(), Create::Yes);
    start_stuck_read(reads);

    advance(0.1);
    reads.request("C:\\SLOW.DAT");
    reads.request("C:\\FAST.DAT");
    EXPECT_LT(seconds_of([&] { reads.wait(30); }), 15);
    EXPECT_EQ(reads.answer("C:\\FAST.DAT").bytes, "fast");
    EXPECT_EQ(reads.answer("C:\\SLOW.DAT").status, BoundedAnswer::Pending);

    gate->release();
    settle(reads, "C:\\SLOW.DAT");
    EXPECT_EQ(reads.answer("C:\\SLOW.DAT").bytes, "GATE");  // arrived late: counts from arrival
    EXPECT_EQ(*runs, 2);
}

TEST_F(BoundedReads, ForgetDropsHeldResultsAndLateAnswers) {
    write("A.DAT", "a");
    BoundedReader reads(job(), Create::Yes);
    reads.request("C:\\A.DAT");
    reads.wait(5);
    ASSERT_EQ(reads.answer("C:\\A.DAT").status, BoundedAnswer::Ready);
    start_stuck_read(reads);
    reads.forget();
    EXPECT_EQ(reads.answer("C:\\A.DAT").status, BoundedAnswer::None);
    gate->release();
    settle(reads, "C:\\SLOW.DAT");
    EXPECT_EQ(reads.answer("C:\\SLOW.DAT").status, BoundedAnswer::None);
    reads.request("C:\\A.DAT");  // a new read after the forget is answered as usual
    reads.wait(5);
    EXPECT_EQ(reads.answer("C:\\A.DAT").bytes, "a");
}

TEST_F(BoundedReads, AResetAbandonsStuckWorkersAndTheReaderGoesOn) {
    BoundedReader reads(job(), Create::Yes);
    start_stuck_read(reads);
    BoundedReader::abandon_all();  // returns although the worker is stuck
    EXPECT_EQ(reads.answer("C:\\SLOW.DAT").status, BoundedAnswer::None);

    reads.request("C:\\SLOW.DAT");  // a new worker (the gate holds only the first read)
    reads.wait(5);
    EXPECT_EQ(reads.answer("C:\\SLOW.DAT").bytes, "GATE");
    gate->release();  // the old worker's answer goes nowhere
    EXPECT_EQ(*runs, 2);
}

TEST_F(BoundedReads, DeadFileMissingFolderAndUnmappedDriveCostTheOthersNothing) {
    make_folder("DEAD");
    make_fifo("DEAD/POLE.DAT");
    make_folder("LIVE");
    write("LIVE/POLE.DAT", "live");
    const std::string dead = "C:\\DEAD\\POLE.DAT", live = "C:\\LIVE\\POLE.DAT",
                      gone = "C:\\GONE\\POLE.DAT", unmapped = "Q:\\POLE.DAT";
    BoundedReader reads(job(), Create::Yes);
    reads.request(dead);
    reads.wait(0.01);
    EXPECT_EQ(reads.answer(dead).status, BoundedAnswer::Pending);

    advance(0.1);
    for (const auto& p : {dead, live, gone, unmapped}) reads.request(p);
    EXPECT_LT(seconds_of([&] { reads.wait(30); }), 15);
    EXPECT_EQ(reads.answer(dead).status, BoundedAnswer::Pending);
    EXPECT_EQ(reads.answer(live).bytes, "live");
    EXPECT_EQ(reads.answer(gone).error, err::PathNotFound);
    EXPECT_EQ(reads.answer(unmapped).error, err::DiskNotReady);
    EXPECT_FALSE(exists("GONE"));
    EXPECT_TRUE(errors.empty());
}

// A job that writes: through a reader opened to write its bytes go into the file (a missing
// file created to take them); through one opened to read the write fails and nothing changes.
TEST_F(BoundedReads, AJobWritesOnlyThroughAReaderOpenedToWrite) {
    write("POLE.DAT", "0123456789");
    const auto writer = [](RangeReader& file, std::string& kept) {
        if (const int e = file.write(4, "ab")) return e;
        return file.read(0, 20, kept);
    };
    BoundedReader writes(writer, Create::Yes, {}, Access::ReadWrite);
    writes.request("C:\\POLE.DAT");
    writes.request("C:\\NEW.DAT");
    writes.wait(5);
    EXPECT_EQ(writes.answer("C:\\POLE.DAT").bytes, "0123ab6789");
    EXPECT_EQ(writes.answer("C:\\NEW.DAT").bytes, std::string(4, '\0') + "ab");

    write("READ.DAT", "0123456789");
    BoundedReader reads(writer, Create::Yes);
    reads.request("C:\\READ.DAT");
    reads.wait(5);
    EXPECT_EQ(reads.answer("C:\\READ.DAT").error, err::PathAccess);
    EXPECT_EQ(read("READ.DAT"), "0123456789");
    EXPECT_TRUE(errors.empty());
}

// Runs in a child process as an unprivileged user, so that permissions hold even when the
// tests run as root.
TEST_F(BoundedReads, ReadOnlyFolderIsReadAndAMissingFileThereIsAnError) {
    make_folder("RO");
    write("RO/POLE.DAT", "read only");
    ASSERT_EQ(chmod(at("RO/POLE.DAT").c_str(), 0444), 0);
    ASSERT_EQ(chmod(at("RO").c_str(), 0555), 0);
    ASSERT_EQ(chmod(root.c_str(), 0755), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(10);
        BoundedReader reads(job(), Create::Yes);
        reads.request("C:\\RO\\POLE.DAT");
        reads.request("C:\\RO\\NEW.DAT");
        reads.wait(10);
        bool read = reads.answer("C:\\RO\\POLE.DAT").bytes == "read only";
        bool refused = reads.answer("C:\\RO\\NEW.DAT").error == err::PermissionDenied;
        _exit(read && refused ? 0 : read ? 2 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the read-only file was not read, 2: no error 70";
    chmod(at("RO").c_str(), 0755);
}

}  // namespace
