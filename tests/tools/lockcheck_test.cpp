// tools/lockcheck: the installer's check that byte-range locks reach the server. One run holds
// the lock until [ENTER]; another run meanwhile finds it busy (here both on one computer, as
// two stations of a share whose locks reach the server), and once it is let go, free again.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/fixtures.h"
#include "support/process.h"

extern char** environ;

namespace {

using testing_support::TempFolder;

// lockcheck on `file` as a child process, its standard input and output on pipes.
class Lockcheck {
public:
    explicit Lockcheck(const std::string& file) {
        const std::string program = testing_support::built_programs_folder() + "/lockcheck";
        int in[2], out[2];
        if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_adddup2(&fa, in[0], 0);
        posix_spawn_file_actions_adddup2(&fa, out[1], 1);
        std::vector<std::string> words{program, file};
        std::vector<char*> argv;
        for (auto& w : words) argv.push_back(w.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, program.c_str(), &fa, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&fa);
        close(in[0]);
        close(out[1]);
        input_ = in[1];
        output_ = out[0];
    }
    ~Lockcheck() {
        if (input_ >= 0) close(input_);
        if (output_ >= 0) close(output_);
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    // Its first line of output, waited for at most 10 s.
    std::string FirstLine() {
        std::string line;
        char c = 0;
        pollfd p{output_, POLLIN, 0};
        while (poll(&p, 1, 10000) == 1 && read(output_, &c, 1) == 1 && c != '\n') line += c;
        return line;
    }
    void PressEnter() {
        const char enter = '\n';
        EXPECT_EQ(write(input_, &enter, 1), 1);
    }
    // Its exit status, waited for at most 10 s (-1 when it did not end).
    int Status() {
        for (int i = 0; i < 1000; ++i) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            usleep(10000);
        }
        return -1;
    }

private:
    pid_t pid_ = -1;
    int input_ = -1, output_ = -1;
};

TEST(Lockcheck, OneRunHoldsTheLockUntilEnterAndAnotherFindsItBusyMeanwhile) {
    const TempFolder share;
    const std::string file = share / "LOCKCHK.TMP";
    Lockcheck first(file);
    EXPECT_TRUE(first.FirstLine().starts_with("held: ")) << file;
    {
        Lockcheck second(file);
        EXPECT_EQ(second.FirstLine(), "busy: another open holds the lock on " + file);
        EXPECT_EQ(second.Status(), 0);
    }
    first.PressEnter();
    EXPECT_EQ(first.Status(), 0);
    Lockcheck third(file);
    EXPECT_TRUE(third.FirstLine().starts_with("held: "));
    third.PressEnter();
    EXPECT_EQ(third.Status(), 0);
    EXPECT_EQ(std::filesystem::file_size(file), 0u);  // the file is never written
}

TEST(Lockcheck, APlaceThatTakesNoLockSaysSo) {
    const TempFolder share;
    Lockcheck folder(share.path());  // a folder: no lock can be placed on it
    EXPECT_TRUE(folder.FirstLine().starts_with("unsupported: ")) << share.path();
    EXPECT_EQ(folder.Status(), 2);
}

}  // namespace
