// Shows an installer whether byte-range locks on a share reach its server, by the very lock
// the suite's stations hold on an update lock's anchor:
//   lockcheck FILE
// Tries the lock on the first byte of FILE (made empty when missing, and never written or
// deleted) and says what came of it on standard output:
//   "held: ..."         the lock is this run's: it keeps it until [ENTER] (or the end of
//                       standard input), then ends with status 0;
//   "busy: ..."         another open holds it (status 0): run on a second computer while
//                       the first holds it, the locks reach the server;
//   "unsupported: ..."  the folder takes no byte-range lock there (status 2).
// A bad command line ends it with status 1.
#include <cstdio>
#include <iostream>
#include <string>

#include "console/files.h"
#include "console/unique_fd.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: lockcheck FILE\n");
        return 1;
    }
    const std::string path = argv[1];
    con::UniqueFd holder;
    switch (con::anchor_try_lock(path, holder)) {
        case con::ByteLock::Granted: {
            std::printf(
                "held: %s is locked by this computer; run lockcheck on it from another one now,"
                " then press ENTER here\n",
                path.c_str());
            std::fflush(stdout);
            std::string line;
            std::getline(std::cin, line);
            return 0;
        }
        case con::ByteLock::Busy:
            std::printf("busy: another open holds the lock on %s\n", path.c_str());
            return 0;
        case con::ByteLock::Unsupported: break;
    }
    std::printf("unsupported: no byte-range lock can be placed on %s\n", path.c_str());
    return 2;
}
