// Every host file call of src/console goes through its table of host calls, and the check
// finds each kind of direct call.
#include <gtest/gtest.h>

#include <filesystem>

#include "host_call_rules.h"
#include "support/fixtures.h"

namespace {

namespace fs = std::filesystem;

// Runs on the real tree. The lower bound catches a wrong SOURCE_TREE, whose walk would find few
// files and so no faults. Each fault becomes a separate failure.
TEST(HostCalls, TheConsoleMakesItsFileCallsThroughTheTable) {
    const layering::HostCallReport report = layering::check_host_calls(SOURCE_TREE);
    EXPECT_GT(report.files, 50);
    for (const auto& fault : report.faults) ADD_FAILURE() << fault;
}

struct CallCase {
    const char* name;
    const char* file;  // relative to src
    const char* text;  // the file's text from its second line on
    int fault_line;    // 0 for none
};

class HostCallRule : public ::testing::TestWithParam<CallCase> {};

TEST_P(HostCallRule, IsFoundWhereAFileCallsTheHostDirectly) {
    testing_support::TempFolder src;
    // The console folder is made even when the case's file lies outside it, because
    // check_host_calls walks console and would throw if it were missing.
    fs::create_directories(src / "console");
    fs::create_directories(fs::path(src / GetParam().file).parent_path());
    testing_support::write_file(src / GetParam().file,
                                "// a file\n" + std::string(GetParam().text) + "\n");
    const layering::HostCallReport report = layering::check_host_calls(src.path());
    // Only files under console are walked, so a case such as "common/datafile.cpp" reads 0 files.
    ASSERT_EQ(report.files, std::string(GetParam().file).starts_with("console/") ? 1 : 0);
    if (!GetParam().fault_line) {
        // The streamed message is only evaluated when the expectation fails, so front() runs only
        // on a non-empty list.
        EXPECT_TRUE(report.faults.empty()) << report.faults.front();
        return;
    }
    ASSERT_EQ(report.faults.size(), 1u);
    // rfind(prefix, 0) == 0 checks that the fault starts with "file:line: ".
    EXPECT_EQ(
        report.faults[0].rfind(
            std::string(GetParam().file) + ":" + std::to_string(GetParam().fault_line) + ": ", 0),
        0u)
        << report.faults[0];
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HostCallRule,
    ::testing::Values(
        CallCase{"BareCall", "console/files.cpp", "int fd = open(p, O_RDONLY);", 2},
        CallCase{"ReturnedCall", "console/files.cpp", "int f() {\n    return fsync(fd);\n}", 3},
        CallCase{"GlobalCall", "console/unique_fd.cpp", "if (::close(fd) != 0) return;", 2},
        CallCase{"StdCall", "console/shell.cpp", "std::rename(a, b);", 2},
        CallCase{"InABackend", "console/window/stats.cpp", "fd_.reset(open(p, O_WRONLY));", 2},
        CallCase{"AfterADigitSeparator", "console/files.cpp",
                 "long long n = 1'000;\nint fd = open(p, 0);", 3},
        CallCase{"ThroughTheTable", "console/files.cpp", "int fd = host::open(p, O_RDONLY);", 0},
        CallCase{"Member", "console/files.cpp", "f.read(0, 1, out);\np->close();", 0},
        CallCase{"CommentAndText", "console/files.cpp", "say(\"open(p)\");  // then close(fd)", 0},
        CallCase{"OwnFunction", "console/headless/script.cpp",
                 "bool close(size_t at);\nbool f() { return !close(1); }", 0},
        CallCase{"Definition", "console/range_reader.cpp",
                 "int RangeReader::write(long long, std::string_view) { return 75; }", 0},
        CallCase{"TheTablesOwnUnit", "console/bounded/host_calls.cpp",
                 "int f() { return ::open(p, 0); }", 0},
        CallCase{"OutsideTheConsole", "common/datafile.cpp", "int fd = open(p, O_RDONLY);", 0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
