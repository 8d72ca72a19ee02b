// Every way through files by number and the whole-file operations gives its descriptors back:
// a station runs all day, and one descriptor lost on a refused open or a failed copy adds up
// until no file opens any more.
#include <dirent.h>
#include <sys/stat.h>

#include <functional>

#include "console/files.h"
#include "fs_fixture.h"

namespace {

using namespace con;
using fs_test::FsTest;

// Counts the entries in /proc/self/fd, which include the . and .. entries and opendir's own
// descriptor. The extra entries are the same on every call, so a difference still shows a leak.
// The count is 0 when the listing cannot be opened.
int open_descriptors() {
    int count = 0;
    if (DIR* dir = opendir("/proc/self/fd")) {
        while (readdir(dir)) ++count;
        closedir(dir);
    }
    return count;
}

// A named scenario, so that a leak is reported against the step that caused it.
struct Step {
    const char* what;
    std::function<void()> run;
};

class FilesDescriptors : public FsTest {};

TEST_F(FilesDescriptors, AreGivenBackOnEveryPathThatSucceedsOrFails) {
    write("WORK/A.TXT", "one,two\r\n");
    write("WORK/EXISTS.LCK", "held");
    make_folder("WORK/SUB");
    // A folder, a FIFO and an existing lock file give the steps paths where opens and creates are
    // refused.
    ASSERT_EQ(mkfifo(at("WORK/PIPE").c_str(), 0600), 0);
    std::string s;
    const Step steps[] = {
        {"text input of a folder", [] { file_open(1, "SUB", OpenMode::Input); }},
        {"record open of a FIFO", [] { file_open(1, "PIPE", OpenMode::Random, 8); }},
        {"output into a folder", [] { file_open(1, "SUB", OpenMode::Output); }},
        {"an open under a number in use",
         [] {
             file_open(1, "A.TXT", OpenMode::Input);
             // The second open uses a number already in use and must fail without keeping a
             // descriptor.
             file_open(1, "A.TXT", OpenMode::Input);
             file_close(1);
         }},
        {"text read to the end and closed",
         [&] {
             file_open(2, "A.TXT", OpenMode::Input);
             // Items are read until input_item reports the end.
             while (input_item(2, s)) {
             }
             file_close(2);
         }},
        {"a NoCreate file made by its first write",
         [] {
             // With NoCreate, the record file is missing until the put writes it.
             file_open(3, "NEW.DAT", OpenMode::Random, 8, Access::ReadWrite, Create::NoCreate);
             get_record(3, 1);
             put_record(3, 1);
             file_sync(3);
             file_close(3);
         }},
        {"text output closed by close all",
         [] {
             file_open(4, "OUT.TXT", OpenMode::Output);
             file_print(4, "line");
             file_open(5, "B.DAT", OpenMode::Random, 4);
             // The close covers both numbers 4 and 5.
             file_close_all();
         }},
        {"whole-file reads and tests",
         [&] {
             file_read_all("A.TXT", s);
             file_read_all("SUB", s);
             file_exists("A.TXT");
             file_exists("SUB");
         }},
        {"replace, exclusive create and copy",
         [] {
             file_replace("R.TXT", "new");
             file_create_exclusive("EXISTS.LCK", "mine");
             file_create_exclusive("FREE.LCK", "mine");
             file_copy("A.TXT", "COPY.TXT");
             file_copy("SUB", "COPY.TXT");
             file_copy("MISSING.TXT", "COPY.TXT");
         }},
        {"rename over and truncate",
         [] {
             file_rename_over("COPY.TXT", "R.TXT");
             file_truncate("R.TXT", 2);
             file_truncate("SUB", 0);
         }},
        {"an anchor lock held and released",
         [] {
             // UniqueFd owns the lock's descriptor. Resetting it gives the descriptor back before
             // the folder attempt.
             UniqueFd holder;
             anchor_try_lock("ANCHOR.LCK", holder);
             holder.reset();
             anchor_try_lock("SUB", holder);
         }},
    };
    // Each step is counted on its own, so an earlier leak cannot hide or blame a later one.
    for (const Step& step : steps) {
        const int before = open_descriptors();
        step.run();
        EXPECT_EQ(open_descriptors(), before) << step.what;
    }
    EXPECT_FALSE(errors.empty());  // the refusals above were reported, not skipped
}

}  // namespace
