// A file test whose folder "backing" is served through a dead share (support/dead_share.h),
// mounted at share->path(); skipped where the share cannot be mounted.
#pragma once

#include <memory>
#include <string>

#include "console/state_registry.h"
#include "fs_fixture.h"
#include "support/dead_share.h"

namespace fs_test {

class FsOnADeadShare : public FsTest {
protected:
    void SetUp() override {
        FsTest::SetUp();
        make_folder("backing");
        before_mount();
        share = std::make_unique<testing_support::DeadShare>(at("backing"), durability);
        if (!share->mounted()) GTEST_SKIP() << testing_support::dead_share_skip_reason();
    }
    void TearDown() override {
        share.reset();
        con::reset_state(con::StateGroup::Platform);
        FsTest::TearDown();
    }
    // The host path of `name` on the mounted share.
    std::string on_share(const std::string& name) const { return share->path() + "/" + name; }

    // What a test puts into the backing folder before the share is mounted (the share's
    // power-cut model starts from it).
    virtual void before_mount() {}

    std::unique_ptr<testing_support::DeadShare> share;
    // What the share keeps of a power cut; a test's constructor may choose another.
    testing_support::Durability durability = testing_support::Durability::Kept;
};

}  // namespace fs_test
