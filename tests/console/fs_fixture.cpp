/*
 * Gives each file test a fresh temporary folder that is removed again afterwards. SetUp makes the
 * canonical folder, moves the working folder into its WORK subfolder, clears the two drive
 * variables and all console state, maps drive C: onto the folder, and arms a handler that appends
 * each raised code to errors. Every helper names files through at(), so paths are relative to that
 * folder, not to the working folder. TearDown first frees any console call stuck opening a FIFO
 * that make_fifo created, then resets state, goes back to the earlier working folder and deletes
 * the tree.
 */
#include "fs_fixture.h"

#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>

#include "console/state_registry.h"

namespace fs_test {

namespace {
// Returning remove's result means nftw stops its walk at the first entry that cannot be removed.
int remove_entry(const char* path, const struct stat*, int, struct FTW*) { return remove(path); }
}  // namespace

void FsTest::SetUp() {
    char buf[PATH_MAX];
    // Without a readable working folder the tear-down returns to "/".
    old_cwd_ = getcwd(buf, sizeof buf) ? buf : "/";
    char tmpl[] = "/tmp/console-fs-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    // realpath gives a canonical root, so every path from at() has no symlinked parts even if /tmp
    // is one.
    ASSERT_NE(realpath(tmpl, buf), nullptr);
    root = buf;
    make_folder("WORK");
    ASSERT_EQ(chdir(at("WORK").c_str()), 0);
    unsetenv("CONSOLE_DRIVES");
    unsetenv("CONSOLE_SHARES");
    con::reset_all_state();
    con::map_drive('C', root);
    con::arm_handler([this](int code) { errors.push_back(code); });
}

void FsTest::TearDown() {
    for (const std::string& fifo : fifos_) {
        // With O_NONBLOCK, opening the write end with no reader fails at once instead of hanging.
        // If a console call is blocked opening the FIFO for reading, this open pairs with it, and
        // the close then gives that reader end-of-file.
        const int fd = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) close(fd);
    }
    con::reset_all_state();
    if (chdir(old_cwd_.c_str()) != 0) ADD_FAILURE() << "cannot return to " << old_cwd_;
    // FTW_DEPTH visits a folder's contents before the folder, so remove finds it empty. FTW_PHYS
    // removes symlinks themselves rather than what they point to.
    nftw(root.c_str(), remove_entry, 16, FTW_DEPTH | FTW_PHYS);
}

void FsTest::write(const std::string& rel, const std::string& bytes) const {
    std::ofstream out(at(rel), std::ios::binary | std::ios::trunc);
    out << bytes;
    // The ASSERT leaves only this helper, not the calling test.
    ASSERT_TRUE(out.good()) << rel;
}

std::string FsTest::read(const std::string& rel) const {
    std::ifstream in(at(rel), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

bool FsTest::exists(const std::string& rel) const {
    struct stat st;
    // lstat counts a dangling symlink as present.
    return lstat(at(rel).c_str(), &st) == 0;
}

void FsTest::make_folder(const std::string& rel) const {
    ASSERT_EQ(mkdir(at(rel).c_str(), 0777), 0) << rel;
}

void FsTest::make_fifo(const std::string& rel) {
    ASSERT_EQ(mkfifo(at(rel).c_str(), 0666), 0) << rel;
    fifos_.push_back(at(rel));
}

double seconds_of(const std::function<void()>& f) {
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::vector<std::string> FsTest::names_in(const std::string& rel) const {
    std::vector<std::string> out;
    if (DIR* d = opendir(at(rel).c_str())) {
        while (dirent* e = readdir(d)) {
            std::string n = e->d_name;
            if (n != "." && n != "..") out.push_back(n);
        }
        closedir(d);
    }
    // readdir's order is unspecified, so sorting makes results comparable with a fixed list.
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace fs_test
