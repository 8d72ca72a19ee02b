/*
 * Builds and writes pole display files for tests. pole_lines and pole_totals make the common
 * structures, and pole_file_bytes encodes a whole file through common::EncodePoleFile.
 * ring_pole_item updates a file in place, one piece at a time. The polesim functions give
 * repeatable prices, taxes and totals for a run of numbered items.
 */
#include "support/pole_fixtures.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "support/fixtures.h"

namespace testing_support {
namespace {

namespace pole = common::pole;

std::string blank_padded(std::string line) {
    line.resize(pole::kRecordLength, ' ');
    return line;
}

// Writes all of bytes at offset with pwrite. It loops over short writes and retries when a signal
// interrupts the call. An error, or a write of zero bytes, throws with the system's message.
void write_piece(int fd, const std::string& path, std::string_view bytes, long long offset) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = pwrite(fd, bytes.data() + done, bytes.size() - done, off_t(offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) throw std::runtime_error("cannot write " + path + ": " + std::strerror(errno));
        done += size_t(n);
    }
}

}  // namespace

common::PoleLines pole_lines(std::string line1, std::string line2, int counter, int highlight) {
    // The structure takes the highlight before the counter, the reverse of the parameter order.
    return {blank_padded(std::move(line1)), blank_padded(std::move(line2)), highlight, counter};
}

common::PoleTotals pole_totals(int32_t net, int32_t tax, int32_t total, char show,
                               int decimal_mode) {
    return {decimal_mode, net, tax, total, show};
}

std::string pole_file_bytes(const PoleFileImage& spec) {
    std::string bytes = common::EncodePoleFile(spec.lines, spec.totals);
    // A negative length gives an empty file. A length past the encoded size adds zero bytes.
    bytes.resize(size_t(std::max(spec.length, 0L)), '\0');
    return bytes;
}

void write_pole_file(const std::string& host_path, const PoleFileImage& spec) {
    write_file(host_path, pole_file_bytes(spec));
}

void ring_pole_item(const std::string& host_path, const common::PoleLines& lines,
                    const std::optional<common::PoleTotals>& totals) {
    // No O_TRUNC is used, so bytes outside the pieces written keep what an existing file already
    // held.
    int fd = open(host_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) throw std::runtime_error("cannot open " + host_path + ": " + std::strerror(errno));
    const std::string image = common::EncodePoleLines(lines);
    try {
        // Both lines are in the file before the block that holds the counter is written. The
        // totals, when given, come after that block.
        write_piece(fd, host_path,
                    std::string_view(image).substr(pole::kLine1Offset, pole::kRecordLength),
                    pole::kLine1Offset);
        write_piece(fd, host_path,
                    std::string_view(image).substr(pole::kLine2Offset, pole::kRecordLength),
                    pole::kLine2Offset);
        // Highlight code, two unread bytes and the counter: one write, the counter last.
        write_piece(fd, host_path, std::string_view(image).substr(pole::kHighlightOffset, 5),
                    pole::kHighlightOffset);
        if (totals)
            write_piece(fd, host_path, common::EncodePoleTotals(*totals), pole::kTotalsOffset);
    } catch (...) {
        // Closes the descriptor before the exception goes on to the caller.
        close(fd);
        throw;
    }
    close(fd);
}

// k=1 gives 99+397=496, and k=7 gives 99+2779%2400=478. Every price lies in 99-2498.
int32_t polesim_price(long k) { return int32_t(99 + (k * 397) % 2400); }

// Rounds to the nearest unit: 496*7=3472, plus 50, divided by 100 gives 35.
int32_t polesim_tax(int32_t price) { return (price * 7 + 50) / 100; }

// Zero items give all totals 0. The show and decimal values take pole_totals' defaults.
common::PoleTotals polesim_totals(long items) {
    int32_t net = 0, tax = 0;
    for (long k = 1; k <= items; ++k) {
        net += polesim_price(k);
        tax += polesim_tax(polesim_price(k));
    }
    return pole_totals(net, tax, net + tax);
}

}  // namespace testing_support
