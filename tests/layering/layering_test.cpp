// The include arrows hold in the source tree, and the check finds each kind of wrong one.
#include <gtest/gtest.h>

#include <filesystem>

#include "include_rules.h"
#include "support/fixtures.h"

namespace {

namespace fs = std::filesystem;

// Runs on the real src folder. More than 50 files guards against a wrong path that would read
// nothing and so report no faults.
TEST(Layering, TheSourceTreeKeepsItsIncludeArrows) {
    const layering::Report report = layering::check_includes(SOURCE_TREE);
    EXPECT_GT(report.files, 50);
    for (const auto& fault : report.faults) ADD_FAILURE() << fault;
}

// Each folder is reached as a sibling of src. A zero file count means the folder wasn't found, so
// its clean result would prove nothing.
TEST(Layering, TestsBenchesAndToolsIncludeTheSharedFolderLayerByItsEntry) {
    for (const char* folder : {"tests", "bench", "tools"}) {
        const layering::Report report =
            layering::check_layer_includes((fs::path(SOURCE_TREE) / ".." / folder).string());
        EXPECT_GT(report.files, 0) << folder;
        for (const auto& fault : report.faults) ADD_FAILURE() << folder << "/" << fault;
    }
}

// entry.cpp includes the entry header and gives no fault. inner.cpp includes another header of
// console/bounded/ on its second line, so the one fault must start "inner.cpp:2: ". Both files
// count as read.
TEST(Layering, AnIncludeOfTheLayersOtherHeadersIsFoundOutsideTheSource) {
    testing_support::TempFolder root;
    testing_support::write_file(root / "entry.cpp", "#include \"console/bounded/layer.h\"\n");
    testing_support::write_file(root / "inner.cpp",
                                "// a test\n#include \"console/bounded/bounded_calls.h\"\n");
    const layering::Report report = layering::check_layer_includes(root.path());
    EXPECT_EQ(report.files, 2);
    ASSERT_EQ(report.faults.size(), 1u);
    EXPECT_EQ(report.faults[0].rfind("inner.cpp:2: ", 0), 0u) << report.faults[0];
}

struct IncludeCase {
    // Relative to the temporary src. The case's line becomes the file's second line, after "// a
    // file".
    const char* file;  // relative to src
    const char* line;  // the include line in it
    bool fault;
};

class IncludeRule : public ::testing::TestWithParam<IncludeCase> {};

// The folders make receive, kitchen, lookup, brimlet and monitor programs, since check_includes
// takes every top folder but console and common as one.
TEST_P(IncludeRule, IsFoundWhereItBreaksTheLayers) {
    testing_support::TempFolder src;
    for (const char* folder : {"console/window", "console/headless", "console/bounded", "common",
                               "receive", "kitchen", "lookup", "brimlet", "monitor"})
        fs::create_directories(src / folder);
    // Gives quoted includes a real file to resolve. "state.h" from receive/page_file.cpp is found
    // beside it as receive/state.h, the same program, so it is no fault. "../receive/state.h" from
    // kitchen normalizes to receive/state.h, another program, so it is a fault.
    testing_support::write_file(src / "receive/state.h", "#pragma once\n");
    testing_support::write_file(src / GetParam().file,
                                "// a file\n" + std::string(GetParam().line) + "\nint x;\n");
    const layering::Report report = layering::check_includes(src.path());
    // Always two files: receive/state.h and the case's file.
    ASSERT_EQ(report.files, 2);
    if (!GetParam().fault) {
        EXPECT_TRUE(report.faults.empty()) << report.faults.front();
        return;
    }
    ASSERT_EQ(report.faults.size(), 1u);
    EXPECT_EQ(report.faults[0].rfind(std::string(GetParam().file) + ":2: ", 0), 0u)
        << report.faults[0];
}

// The bounded cases follow layer_fault_of. console/files.cpp including folder_queue.h is a fault
// because its path is outside console/bounded/. bounded_calls.cpp including another bounded header
// is not a fault, because its path is inside that folder.
INSTANTIATE_TEST_SUITE_P(
    Cases, IncludeRule,
    ::testing::Values(
        // The console knows nothing of the layers above it; it alone talks to the host.
        IncludeCase{"console/screen.cpp", "#include \"common/shared.h\"", true},
        IncludeCase{"console/window/window.cpp", "#include \"receive/state.h\"", true},
        IncludeCase{"console/files.cpp", "#include <unistd.h>", false},
        IncludeCase{"console/files.cpp", "#include <sys/stat.h>", false},
        IncludeCase{"console/runtime.cpp", "#include \"console/headless/headless.h\"", false},
        // Common stands on the console's interface only.
        IncludeCase{"common/datafile.cpp", "#include \"console/files.h\"", false},
        IncludeCase{"common/datafile.cpp", "#include \"receive/state.h\"", true},
        IncludeCase{"common/datafile.cpp", "#include <filesystem>", true},
        IncludeCase{"common/datafile.h", "  #  include <sys/stat.h>", true},
        IncludeCase{"common/datafile.cpp", "#include \"console/headless/headless.h\"", true},
        IncludeCase{"common/datafile.cpp", "#include <string>", false},
        // A program stands on common and the console, never on another program.
        IncludeCase{"receive/main.cpp", "#include \"receive/state.h\"", false},
        IncludeCase{"receive/page_file.cpp", "#include \"state.h\"", false},
        IncludeCase{"kitchen/orders.cpp", "#include \"receive/state.h\"", true},
        IncludeCase{"kitchen/orders.cpp", "#include \"../receive/state.h\"", true},
        IncludeCase{"monitor/main.cpp", "#include \"console/window/window.h\"", true},
        IncludeCase{"lookup/main.cpp", "#include <X11/Xlib.h>", true},
        IncludeCase{"brimlet/glyphs.cpp", "#include <ft2build.h>", true},
        IncludeCase{"brimlet/glyphs.cpp", "#include <GL/gl.h>", true},
        IncludeCase{"monitor/beep.cpp", "#include <AL/al.h>", true},
        IncludeCase{"kitchen/printer.cpp", "#include <linux/lp.h>", true},
        IncludeCase{"kitchen/printer.cpp", "#include <termios.h>", true},
        IncludeCase{"lookup/setup.cpp", "#include <fcntl.h>", true},
        IncludeCase{"lookup/setup.cpp", "#include <dirent.h>", true},
        IncludeCase{"lookup/setup.cpp", "#include <dlfcn.h>", true},
        IncludeCase{"lookup/setup.cpp", "#include <cstdio>", false},
        // The shared-folder layer is reached through its entry header only, but from inside.
        IncludeCase{"kitchen/probe.cpp", "#include \"console/bounded/layer.h\"", false},
        IncludeCase{"kitchen/probe.cpp", "#include \"console/bounded/dead_shares.h\"", true},
        IncludeCase{"common/datafile.cpp", "#include \"console/bounded/bounded_calls.h\"", true},
        IncludeCase{"console/files.cpp", "#include \"console/bounded/folder_queue.h\"", true},
        IncludeCase{"console/bounded/bounded_calls.cpp",
                    "#include \"console/bounded/bounded_call_worker.h\"", false}));

}  // namespace
