/*
 * Gives the fixtures of program_test.h their bodies. WorkFolderTest makes WORK and its subfolders,
 * makes WORK the current folder for the test and puts the old one back afterwards, reloading the
 * console's drive table after each change. ProgramTest resets process-wide console state when a
 * test is built and again when it ends. restart() replaces the harness, clears program state and
 * then calls the fixture's set_program(). The readers turn harness rows and sound events into text
 * and counts.
 */
#include "support/program_test.h"

#include "console/console.h"
#include "console/state_registry.h"
#include "support/process.h"

namespace testing_support {

namespace fs = std::filesystem;

WorkFolderTest::WorkFolderTest(const std::vector<std::string>& subfolders) {
    // create_directories succeeds when the folder already exists and makes any missing parents, so
    // a subfolder name may be a nested path.
    fs::create_directories(work_);
    for (const std::string& sub : subfolders) fs::create_directories(work_ / sub);
    old_cwd_ = fs::current_path();
    fs::current_path(work_);
    // The drive table is reloaded after each change of current folder, here and in the destructor,
    // so it follows WORK during the test and the old folder afterwards.
    con::reload_drive_table();
}

WorkFolderTest::~WorkFolderTest() {
    fs::current_path(old_cwd_);
    con::reload_drive_table();
}

ProgramTest::ProgramTest(const std::vector<std::string>& subfolders, const std::string& clock,
                         bool real_clock)
    : WorkFolderTest(subfolders), clock_(clock), real_clock_(real_clock) {
    con::reset_state(con::StateGroup::Process);  // each test is a process of its own
}

ProgramTest::~ProgramTest() {
    // The old harness goes before program state is reset and before a new one is built, so two
    // harnesses never live at once.
    h_.reset();
    con::reset_program_state();
    con::reset_state(con::StateGroup::Process);
}

void ProgramTest::restart() {
    h_.reset();
    h_ = real_clock_ ? std::make_unique<Harness>(kRealClock) : std::make_unique<Harness>(clock_);
    con::reset_program_state();
    set_program();
}

int ProgramTest::run(const std::string& keys, const std::function<void()>& body) {
    h_->keys(keys);
    return h_->run(body);
}

std::string ProgramTest::text_at(int row, int col, int width) const {
    // col is 1-based: text_at(1, 1, 5) takes bytes 0 to 4 of row 1. The bytes are converted from
    // code page 437 to UTF-8, so the result can hold more bytes than width.
    return con::cp437_to_utf8(
        h_->row_bytes(row).substr(static_cast<size_t>(col - 1), static_cast<size_t>(width)));
}

int ProgramTest::beeps() const {
    int n = 0;
    // Only events with beep set are counted; other sound events are ignored.
    for (const con::SoundEvent& e : h_->sounds()) n += e.beep ? 1 : 0;
    return n;
}

void ProgramRunTest::SetUp() {
    // A failed ASSERT in SetUp stops this SetUp and marks the test failed before its body runs.
    program_ = install_program(name_, work_.string());
    ASSERT_FALSE(program_.empty()) << "the built program " << name_ << " is missing";
}

}  // namespace testing_support
