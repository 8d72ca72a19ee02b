// The kitchen's units are findable: each .cpp has its header, and each declaration sits in
// the header of the unit that defines it; the check finds each kind of fault.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/fixtures.h"
#include "unit_rules.h"

namespace {

namespace fs = std::filesystem;

// Runs the check on the real kitchen folder. The floors of 30 sources and 100 declarations make a
// check that reads no files or parses no declarations fail, instead of passing with no faults.
TEST(Units, EveryKitchenUnitHasOneHeaderHoldingWhatItDefines) {
    const layering::UnitReport report = layering::check_units(SOURCE_TREE, "kitchen");
    EXPECT_GT(report.sources, 30);
    EXPECT_GT(report.declarations, 100);
    // Each fault is reported as its own failure, so one run shows them all.
    for (const auto& fault : report.faults) ADD_FAILURE() << fault;
}

struct UnitCase {
    const char* name;
    std::vector<std::pair<const char*, const char*>> files;  // name in kitchen/, text
    // An empty string means the case expects no fault; the test compares by emptiness.
    const char* fault;                                       // "" for none
};

class UnitRule : public ::testing::TestWithParam<UnitCase> {};

TEST_P(UnitRule, IsFoundWhereAUnitCannotBeFound) {
    testing_support::TempFolder src;
    fs::create_directories(src / "kitchen");
    for (const auto& [name, text] : GetParam().files)
        testing_support::write_file(fs::path(src / "kitchen") / name, text);
    const layering::UnitReport report = layering::check_units(src.path(), "kitchen");
    if (std::string(GetParam().fault).empty()) {
        // `front()` is streamed only when the expectation fails, that is, when faults is
        // non-empty.
        EXPECT_TRUE(report.faults.empty()) << report.faults.front();
        return;
    }
    // Exactly one fault: the check must name this case's fault and nothing else.
    ASSERT_EQ(report.faults.size(), 1u);
    EXPECT_EQ(report.faults[0], GetParam().fault);
}

// The WholeUnit case passes with `Twice` defined nowhere else, so a declaration that has its body
// in the header needs no .cpp. `Wrapped` spans two lines, and `kTexts` is an extern variable.
constexpr char kScreenH[] =
    "// The screen.\n#pragma once\nnamespace kitchen {\n\n"
    "// Runs it.\nvoid Screen();\nbool Wrapped(int a,\n             int b);\n"
    "constexpr int Twice(int v) { return 2 * v; }\nextern const char* const kTexts;\n}\n";
// `Helper` sits in an anonymous namespace and is declared in no header.
constexpr char kScreenCpp[] =
    "#include \"kitchen/screen.h\"\nnamespace kitchen {\nnamespace {\nvoid Helper() {}\n}\n"
    "void Screen() { Helper(); }\nbool Wrapped(int a,\n             int b) {\n"
    "    return a < b;\n}\n}\n";
// No texts.h exists, so the first line joins this file to screen.h's unit and its `kTexts` counts.
// In DefinedInAnotherUnit, texts.h exists and the file takes that unit instead, so the first line
// is ignored.
constexpr char kTextsCpp[] =
    "// kitchen/screen.h: the screen's texts.\nnamespace kitchen {\n"
    "const char* const kTexts = \"\";\n}\n";

// Each instance is named by its case's `name` field.
INSTANTIATE_TEST_SUITE_P(
    Cases, UnitRule,
    ::testing::Values(
        UnitCase{"WholeUnit",
                 {{"screen.h", kScreenH}, {"screen.cpp", kScreenCpp}, {"texts.cpp", kTextsCpp}},
                 ""},
        UnitCase{"MainNeedsNoHeader",
                 {{"screen.h", kScreenH},
                  {"screen.cpp", kScreenCpp},
                  {"texts.cpp", kTextsCpp},
                  {"main.cpp", "int main() {}\n"}},
                 ""},
        UnitCase{"SourceWithoutHeader",
                 {{"screen.h", kScreenH},
                  {"screen.cpp", kScreenCpp},
                  {"texts.cpp", kTextsCpp},
                  {"panes.cpp", "// The panes.\nnamespace kitchen {\nvoid Panes() {}\n}\n"}},
                 "kitchen/panes.cpp: no header of its name, and its first line names none"},
        UnitCase{"FirstLineNamesAMissingHeader",
                 {{"screen.h", kScreenH},
                  {"screen.cpp", kScreenCpp},
                  {"texts.cpp", kTextsCpp},
                  {"more.cpp", "// kitchen/gone.h: more.\n"}},
                 "kitchen/more.cpp: no header of its name, and its first line names none"},
        UnitCase{"DefinedInAnotherUnit",
                 {{"screen.h", kScreenH},
                  {"screen.cpp", kScreenCpp},
                  {"texts.h", "#pragma once\n"},
                  {"texts.cpp", kTextsCpp}},
                 "kitchen/screen.h: kTexts is not defined in a .cpp of this header's unit"},
        UnitCase{"HeaderOfNoUnit",
                 {{"screen.h", kScreenH},
                  {"screen.cpp", kScreenCpp},
                  {"texts.cpp", kTextsCpp},
                  {"screen_io.h", "#pragma once\nnamespace kitchen {\nbool OpenIo();\n}\n"}},
                 "kitchen/screen_io.h: OpenIo is not defined in a .cpp of this header's unit"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
