// Fixture writer of the pole display's settings file PATH.DAT: 60-byte records, record 1
// the data folder, record 2 the quick-start mode, six colour bytes, the font byte and
// bytes 9-60 as another writer left them.
#pragma once

#include <array>
#include <string>

namespace testing_support {

struct PathDatImage {
    std::string record1;  // raw; padded with zero bytes to 60
    std::string record2;  // raw; padded with zero bytes to 60
    long length = 120;    // bytes in the file (60: record 2 never written, 0: empty)
};
std::string path_dat_bytes(const PathDatImage& spec);

// The layout of a file the program wrote: the folder blank-padded, then the mode byte, the
// six colours, the font byte and `tail` (bytes 9-60).
PathDatImage path_dat(const std::string& data_path, int mode = 0,
                      const std::array<int, 6>& colours = {}, int font = 0,
                      const std::string& tail = "");

void write_path_dat(const std::string& host_path, const PathDatImage& spec);

}  // namespace testing_support
