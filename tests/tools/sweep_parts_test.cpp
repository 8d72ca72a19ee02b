// The judge of a sweep run in parts (tests/sweep_together.cmake): each part notes its count
// of runs, and the sweep passes only when the parts made some run together.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fixtures.h"
#include "support/process.h"

namespace {

using testing_support::TempFolder;

// Runs the judge over the records of a sweep of `counts.size()` parts; "" for a part that noted
// nothing (it skipped). Its exit status; what it said goes into `said`.
int Judge(const TempFolder& dir, const std::vector<std::string>& counts, std::string& said,
          bool begin = false) {
    for (size_t k = 0; k < counts.size(); ++k)
        if (!counts[k].empty())
            testing_support::write_file(dir / ("SWEEP." + std::to_string(k)), counts[k] + "\n");
    std::vector<std::string> args = {"-D", "RECORDS=" + dir.path(),
                                     "-D", "NAME=SWEEP",
                                     "-D", "PARTS=" + std::to_string(counts.size())};
    if (begin) args.insert(args.end(), {"-D", "BEGIN=1"});
    args.insert(args.end(), {"-P", SWEEP_TOGETHER});
    const std::string output = dir / "said.txt";
    testing_support::Process judge(CMAKE_PROGRAM, args, dir.path(), {}, output);
    const int status = judge.end_status(30);
    said = testing_support::read_file(output);
    return status;
}

TEST(SweepInParts, PartsThatTogetherMadeNoRunFailAndOneRunAnywherePasses) {
    struct Case {
        std::vector<std::string> counts;
        bool passes;
    };
    const Case cases[] = {
        {{"0", "0", "0"}, false},
        {{"0", "", "0"}, false},  // one part skipped, the others made none
        {{"0", "-1"}, false},     // a run broke: that part fails too
        {{"0", "4", "0"}, true},
        {{"3", "2"}, true},
    };
    for (const Case& c : cases) {
        const TempFolder dir;
        std::string said;
        EXPECT_EQ(Judge(dir, c.counts, said) == 0, c.passes) << testing::PrintToString(c.counts);
    }
}

TEST(SweepInParts, ASweepWhosePartsAllSkippedSaysSoAndTheNextRunForgetsTheCounts) {
    const TempFolder dir;
    std::string said;
    EXPECT_EQ(Judge(dir, {"", ""}, said), 0);
    EXPECT_NE(said.find("no part of the sweep noted its runs"), std::string::npos) << said;

    EXPECT_EQ(Judge(dir, {"0", "5"}, said, true), 0);  // the counts of an earlier run
    EXPECT_FALSE(testing_support::file_present(dir / "SWEEP.0"));
    EXPECT_FALSE(testing_support::file_present(dir / "SWEEP.1"));
}

}  // namespace
