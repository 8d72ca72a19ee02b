// The table of host calls: the layer page's list of how each is bounded is the table's, and a
// call failed in-process reaches the caller as the console error of its errno, with the
// files left as the failure leaves them.
#include "console/bounded/layer.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "console/files.h"
#include "console/temporaries.h"
#include "console/unique_fd.h"
#include "fs_fixture.h"

namespace {

using namespace con;
using fs_test::FsTest;
using host::Bounded;
using host::Call;

// The rows of the layer page's table under "## The table of host calls", by call name:
// its bound and the layer's entry points that make it.
struct DocumentedRow {
    std::string bound;
    std::set<std::string> made_by;
};

std::string trimmed(const std::string& s) {
    const size_t a = s.find_first_not_of(" `"), b = s.find_last_not_of(" `");
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

std::set<std::string> entry_points_in(const std::string& cell) {
    std::set<std::string> names;
    std::stringstream in(cell);
    for (std::string name; std::getline(in, name, ',');)
        if (const std::string n = trimmed(name); !n.empty() && n != "—") names.insert(n);
    return names;
}

std::map<std::string, DocumentedRow> documented_rows() {
    std::ifstream in(LAYER_DOC);
    std::map<std::string, DocumentedRow> rows;
    bool inside = false;
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with("#")) inside = line == "## The table of host calls";
        if (!inside || !line.starts_with("| `")) continue;
        std::vector<std::string> cells;
        size_t from = 1;
        for (size_t bar; (bar = line.find('|', from)) != std::string::npos; from = bar + 1)
            cells.push_back(line.substr(from, bar - from));
        EXPECT_EQ(cells.size(), 3u) << line;
        if (cells.size() != 3) continue;
        const std::string name = trimmed(cells[0]);
        EXPECT_FALSE(rows.contains(name)) << name << " is listed twice";
        rows[name] = {trimmed(cells[1]), entry_points_in(cells[2])};
    }
    return rows;
}

// The layer's entry points, each driven once over a folder holding OLD.KIT, SUB and GONE.KIT:
// which host calls each makes is seen by failing that call's next one and looking whether
// it was taken.
struct EntryPoint {
    const char* name;
    std::function<void()> act;
    std::function<void()> prepare = [] {};  // before the failure is set
    std::function<void()> undo = [] {};     // after the failure is taken back
};

class HostCallMakers : public FsTest {
protected:
    void SetUp() override {
        FsTest::SetUp();
        make_folder("WORK/SUB");
    }
    void TearDown() override {
        host::clear_failures();
        FsTest::TearDown();
    }

    // Puts the folder back as each run finds it.
    void fresh_folder() {
        write("WORK/OLD.KIT", "old");
        write("WORK/GONE.KIT", "gone");
        for (const auto& e : std::filesystem::directory_iterator(at("WORK")))
            if (const std::string name = e.path().filename().string();
                name.starts_with(".~") || name == "NEW.KIT" || name == "ANCHOR.KIT" ||
                name == "ASIDE.KIT")
                std::filesystem::remove(e.path());
    }

    std::vector<EntryPoint> entry_points() {
        const auto by_number = [] {
            file_open(1, "OLD.KIT", OpenMode::Random, 3, Access::Read, Create::NoCreate);
        };
        const auto closed_by_number = [] { file_close_bounded(1); };
        return {
            {"file_open_bounded",
             [] {
                 file_open_bounded(1, "OLD.KIT", OpenMode::Random, 3, Access::Read,
                                   Create::NoCreate);
             },
             [] {}, closed_by_number},
            {"file_create_exclusive_bounded",
             [] { file_create_exclusive_bounded("NEW.KIT", "lock"); }},
            {"file_create_witnessed_bounded",
             [] {
                 bool existed = false;
                 FileIdentity made;
                 file_create_witnessed_bounded("NEW.KIT", new_temporary_name("NEW.KIT"), &existed,
                                               &made);
             }},
            {"file_replace_bounded", [] { file_replace_bounded("OLD.KIT", "new"); }},
            {"file_rename_synced_bounded",
             [this] {
                 bool synced = false;
                 file_rename_synced_bounded("GONE.KIT", "ASIDE.KIT", gone_, synced);
             },
             [this] { gone_ = file_identity("GONE.KIT").value_or(FileIdentity{}); }},
            {"file_cut_synced_bounded", [this] { file_cut_synced_bounded("GONE.KIT", 1, gone_); },
             [this] { gone_ = file_identity("GONE.KIT").value_or(FileIdentity{}); }},
            {"dir_exists_bounded", [] { dir_exists_bounded("SUB"); }},
            {"file_look_bounded", [] { file_look_bounded("OLD.KIT"); }},
            // A name from the root of the working folder's drive.
            {"file_look_bounded", [] { file_look_bounded("\\WORK\\OLD.KIT"); }},
            {"anchor_try_lock_bounded", [this] { anchor_try_lock_bounded("ANCHOR.KIT", anchor_); },
             [] {}, [this] { close_bounded(std::move(anchor_), "ANCHOR.KIT"); }},
            {"file_delete_bounded", [this] { file_delete_bounded("GONE.KIT", gone_); },
             [this] { gone_ = file_identity("GONE.KIT").value_or(FileIdentity{}); }},
            // A file that another put in the place of the one made: set aside, put back.
            {"file_delete_bounded", [this] { file_delete_bounded("GONE.KIT", gone_); },
             [this] { gone_ = file_identity("OLD.KIT").value_or(FileIdentity{}); }},
            {"close_bounded", [this] { close_bounded(std::move(descriptor_), "OLD.KIT"); },
             [this] { descriptor_ = UniqueFd(::open(at("WORK/OLD.KIT").c_str(), O_RDONLY)); }},
            {"file_length_bounded", [] { file_length_bounded(1); }, by_number, closed_by_number},
            {"file_read_at_bounded",
             [] {
                 std::string out;
                 file_read_at_bounded(1, 0, 3, out);
             },
             by_number, closed_by_number},
            {"file_close_bounded", closed_by_number, by_number},
            {"BoundedReader", [] { read_through_reader(Access::Read); }},
            {"BoundedReader", [] { read_through_reader(Access::ReadWrite); }},
            {"sweep_temporaries_within", [] { sweep_temporaries_within(".", kShareBoundSeconds); },
             [this] { stale_temporary(); }},
        };
    }

    // A stale temporary of this process's kind, for the start-up sweep to delete.
    void stale_temporary() {
        const std::string name = new_temporary_name("STALE.KIT");
        write("WORK/" + name, "x");
        std::filesystem::last_write_time(
            at("WORK/" + name),
            std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
    }

    static void read_through_reader(Access access) {
        BoundedReader reader(
            [access](RangeReader& file, std::string& kept) {
                if (int e = file.read(0, 3, kept)) return e;
                return access == Access::ReadWrite ? file.write(0, "o") : 0;
            },
            Create::NoCreate, {}, access);
        reader.request("OLD.KIT");
        reader.wait(kShareBoundSeconds);
    }

    FileIdentity gone_;
    UniqueFd descriptor_;
    UniqueFd anchor_;
};

// Every entry of the table is on the page with its bound and the layer's entry points that
// make it: those whose run makes the call.
TEST_F(HostCallMakers, TheLayerPageListsEveryEntryWithItsBoundAndItsMakers) {
    std::map<std::string, DocumentedRow> listed = documented_rows();
    ASSERT_FALSE(listed.empty()) << "no table under \"## The table of host calls\" in "
                                 << LAYER_DOC;
    std::map<std::string, std::set<std::string>> makers;
    std::set<std::string> driven;
    for (const EntryPoint& point : entry_points()) {
        driven.insert(point.name);
        for (const host::Entry& e : host::entries()) {
            fresh_folder();
            point.prepare();
            host::fail_nth_call(e.call, 1, EIO);
            point.act();
            const bool made = host::detail::calls_to_failure[int(e.call)].load() == 0;
            host::clear_failures();
            point.undo();
            // A delete the failure left owed would be tried at the next run's first call.
            bounded::forget_owed_deletes();
            if (made) makers[e.name].insert(point.name);
        }
    }
    errors.clear();
    for (const host::Entry& e : host::entries()) {
        const auto it = listed.find(e.name);
        if (it == listed.end()) {
            ADD_FAILURE() << e.name << " is not in the layer page's list";
            continue;
        }
        EXPECT_EQ(it->second.bound, e.bounded == Bounded::Layer ? "layer" : "mount") << e.name;
        for (const std::string& name : it->second.made_by)
            EXPECT_TRUE(driven.contains(name)) << e.name << ": " << name << " is no entry point";
        EXPECT_EQ(it->second.made_by, makers[e.name]) << e.name << ": the layer's makers";
        listed.erase(it);
    }
    for (const auto& [name, row] : listed) ADD_FAILURE() << name << " is no entry of the table";
}

class HostCallFailure : public FsTest {
protected:
    void TearDown() override {
        host::clear_failures();
        FsTest::TearDown();
    }
};

TEST_F(HostCallFailure, CountsFromWhenItIsSetAndFailsOnce) {
    write("WORK/STAY.KIT", "x");
    host::fail_nth_call(Call::Unlink, 2, EACCES);
    struct stat st;
    EXPECT_EQ(host::lstat(at("WORK/STAY.KIT").c_str(), &st), 0);  // another entry's call
    EXPECT_EQ(host::unlink(at("WORK/NONE.KIT").c_str()), -1);
    EXPECT_EQ(errno, ENOENT);  // the first: made by the host
    EXPECT_EQ(host::unlink(at("WORK/STAY.KIT").c_str()), -1);
    EXPECT_EQ(errno, EACCES);  // the second: failed without reaching it
    EXPECT_TRUE(exists("WORK/STAY.KIT"));
    EXPECT_EQ(host::unlink(at("WORK/STAY.KIT").c_str()), 0);
    EXPECT_FALSE(exists("WORK/STAY.KIT"));
}

int open_descriptors() {
    int n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) ++n;
    return n;
}

TEST_F(HostCallFailure, AFailedCloseStillLetsTheDescriptorGo) {
    const int before = open_descriptors();
    ASSERT_TRUE(file_open(1, "OUT.TXT", OpenMode::Output));
    host::fail_nth_call(Call::Close, 1, EIO);
    file_close(1);
    EXPECT_EQ(errors, std::vector<int>{err::DeviceIO});
    EXPECT_FALSE(file_is_open(1));
    EXPECT_EQ(open_descriptors(), before);
}

struct FailCase {
    const char* name;
    Call call;
    int error;
    std::function<bool()> act;      // the console's operation, from a folder holding OLD.KIT
    int code;                       // the console error it raises
    std::vector<std::string> left;  // the names WORK holds after it
};

class HostCallFailureCase : public HostCallFailure,
                            public ::testing::WithParamInterface<FailCase> {};

TEST_P(HostCallFailureCase, ReachesTheCallerAsItsConsoleError) {
    write("WORK/OLD.KIT", "old");
    host::fail_nth_call(GetParam().call, 1, GetParam().error);
    EXPECT_FALSE(GetParam().act());
    EXPECT_EQ(errors, std::vector<int>{GetParam().code});
    EXPECT_EQ(names_in("WORK"), GetParam().left);
    EXPECT_EQ(read("WORK/OLD.KIT"), "old");
}

bool write_record() {
    const bool open = file_open(1, "OLD.KIT", OpenMode::Random, 3);
    const bool written = open && file_write_at(1, 0, "new");
    file_close(1);
    return written;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HostCallFailureCase,
    ::testing::Values(
        // A save's sync fails: the old file stays, the temporary goes.
        FailCase{"FsyncOfAReplace",
                 Call::Fsync,
                 EIO,
                 [] { return file_replace("OLD.KIT", "new"); },
                 err::DeviceIO,
                 {"OLD.KIT"}},
        FailCase{"RenameOfAReplace",
                 Call::Rename,
                 EXDEV,
                 [] { return file_replace("OLD.KIT", "new"); },
                 err::PathAccess,
                 {"OLD.KIT"}},
        FailCase{"UnlinkOfADelete",
                 Call::Unlink,
                 EACCES,
                 [] { return file_delete("OLD.KIT"); },
                 err::PermissionDenied,
                 {"OLD.KIT"}},
        FailCase{"MkdirOfAFolder",
                 Call::Mkdir,
                 ENOSPC,
                 [] { return dir_make("SUB"); },
                 err::DiskFull,
                 {"OLD.KIT"}},
        FailCase{"OpenOfARecordFile",
                 Call::Open,
                 EMFILE,
                 [] { return file_open(1, "OLD.KIT", OpenMode::Random, 3); },
                 err::PathAccess,
                 {"OLD.KIT"}},
        FailCase{"PwriteOfARecord", Call::Pwrite, ENOSPC, write_record, err::DiskFull, {"OLD.KIT"}},
        // Made on the layer's worker: the exclusive create's link into place.
        FailCase{"LinkOfTheBoundedCreate",
                 Call::Link,
                 EIO,
                 [] { return file_create_exclusive_bounded("NEW.KIT", "lock"); },
                 err::DeviceIO,
                 {"OLD.KIT"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
