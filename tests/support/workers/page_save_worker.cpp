// One station that appends new receiving pages to a shared page file, as the page save
// does, as fast as it can. Page i of worker W carries vendor "STATION W", invoice W, page
// number i and, on each of its 60 lines, the stock number W * 100000 + i * 100 + line.
//   page_save_worker DATA_FOLDER WORKER PAGES [here]
// With "here" the station runs in DATA_FOLDER itself without a data folder (DataPath
// empty), as stations that share one program folder do.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/shared.h"
#include "console/runtime.h"
#include "receive/page_file.h"
#include "receive/state.h"

int main(int argc, char** argv) {
    const bool here = argc == 5 && std::string(argv[4]) == "here";
    if (argc != 4 && !here) {
        std::fprintf(stderr, "usage: page_save_worker DATA_FOLDER WORKER PAGES [here]\n");
        return 2;
    }
    const std::string folder = argv[1];
    const int worker = std::atoi(argv[2]);
    const int pages = std::atoi(argv[3]);
    if (here && chdir(folder.c_str()) != 0) {
        std::perror(folder.c_str());
        return 2;
    }
    int failed = 0;
    const int status = con::run_program([&] {
        auto& sh = common::shared();
        sh.DataPath = here ? "" : folder;
        sh.DataFileName = "MYSTORE";
        auto& st = receive::state();
        st.InventoryMode = 0;
        st.PageExtension = ".RCV";
        st.PageFileName = "MYSTORE.RCV";
        for (int i = 1; i <= pages; ++i) {
            st.CurrentPage = 0;
            st.HeaderFields[1] = "STATION " + std::to_string(worker);
            st.HeaderFields[2] = std::to_string(worker);
            st.HeaderFields[3] = std::to_string(i);
            for (int k = 1; k <= receive::kLinesPerPage; ++k) {
                st.LineStock[size_t(k)] = worker * 100000.0 + i * 100 + k;
                st.LinePieces[size_t(k)] = 1000 * k;
            }
            if (!receive::WriteCurrentPage().ok) ++failed;
        }
    });
    if (failed > 0) std::fprintf(stderr, "page_save_worker: %d saves failed\n", failed);
    return status != 0 ? status : (failed > 0 ? 1 : 0);
}
