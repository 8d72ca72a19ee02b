// The table of host calls: the layer page's list of how each is bounded is the table's, and a
// call failed in-process reaches the caller as the console error of its errno, with the
// files left as the failure leaves them.
#include "console/bounded/layer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "console/files.h"
#include "fs_fixture.h"

namespace {

using namespace con;
using fs_test::FsTest;
using host::Bounded;
using host::Call;

// The rows of the layer page's table under "## The table of host calls": call name -> bound.
std::vector<std::pair<std::string, std::string>> documented_rows() {
    std::ifstream in(LAYER_DOC);
    std::vector<std::pair<std::string, std::string>> rows;
    bool inside = false;
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with("#")) inside = line == "## The table of host calls";
        if (!inside || !line.starts_with("| `")) continue;
        std::vector<std::string> cells;
        size_t from = 1;
        for (size_t bar; (bar = line.find('|', from)) != std::string::npos; from = bar + 1)
            cells.push_back(line.substr(from, bar - from));
        if (cells.size() < 2) continue;
        const auto trim = [](std::string s) {
            const size_t a = s.find_first_not_of(" `"), b = s.find_last_not_of(" `");
            return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
        };
        rows.emplace_back(trim(cells[0]), trim(cells[1]));
    }
    return rows;
}

TEST(HostCalls, TheLayerPageListsEveryEntryWithItsBound) {
    std::map<std::string, std::string> listed;
    for (const auto& [name, bound] : documented_rows())
        EXPECT_TRUE(listed.emplace(name, bound).second) << name << " is listed twice";
    ASSERT_FALSE(listed.empty()) << "no table under \"## The table of host calls\" in "
                                 << LAYER_DOC;
    for (const host::Entry& e : host::entries()) {
        const auto it = listed.find(e.name);
        if (it == listed.end()) {
            ADD_FAILURE() << e.name << " is not in the layer page's list";
            continue;
        }
        EXPECT_EQ(it->second, e.bounded == Bounded::Layer ? "layer" : "mount") << e.name;
        listed.erase(it);
    }
    for (const auto& [name, bound] : listed) ADD_FAILURE() << name << " is no entry of the table";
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
