/*
 * Builds PATH.DAT images for tests. path_dat lays out the two 60-byte records the way the program
 * writes them. path_dat_bytes pads each record with zero bytes and cuts or extends the whole to
 * spec.length. write_path_dat puts the result at a host path.
 */
#include "support/fixtures_brimlet.h"

#include "support/fixtures.h"

namespace testing_support {

namespace {
constexpr size_t kRecord = 60;

std::string record(std::string bytes) {
    // Short text is padded with zero bytes, and longer text is cut at 60.
    bytes.resize(kRecord, '\0');
    return bytes;
}
}  // namespace

std::string path_dat_bytes(const PathDatImage& spec) {
    std::string bytes = record(spec.record1) + record(spec.record2);
    // A length of 60 keeps record 1 only and 0 gives an empty file. More than 120 adds zero bytes.
    bytes.resize(static_cast<size_t>(spec.length), '\0');
    return bytes;
}

PathDatImage path_dat(const std::string& data_path, int mode, const std::array<int, 6>& colours,
                      int font, const std::string& tail) {
    PathDatImage spec;
    spec.record1 = data_path;
    spec.record1.resize(kRecord, ' ');
    spec.record2 += static_cast<char>(mode);
    for (int c : colours) spec.record2 += static_cast<char>(c);
    spec.record2 += static_cast<char>(font);
    spec.record2 += tail;
    return spec;
}

void write_path_dat(const std::string& host_path, const PathDatImage& spec) {
    write_file(host_path, path_dat_bytes(spec));
}

}  // namespace testing_support
