// The price lookup station's stock work on a table of 26,000 slots: loading the index on
// entry of the lookup screen (the index read alone, and the whole set-up with the table's
// header, its opens bounded or on the calling thread), and a vendor-stock-number scan that
// finds nothing, each beside a plain baseline with system calls. The last lines give each
// one's time as a multiple of its baseline's (goal: within 2x).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "common/datafile.h"
#include "common/shared.h"
#include "common/stocktable.h"
#include "console/files.h"
#include "console/sound.h"
#include "lookup/item_search.h"
#include "lookup/profile.h"
#include "lookup/stock_access.h"
#include "bench_support.h"
#include "support/fixtures.h"

namespace {

constexpr int kSizeCode = 36;      // 36 x 1000 - 10000 = 26,000 slots
constexpr int kCapacityCode = 36;  // the store file's limit: 26,000 too
constexpr int kSlots = 26000;
constexpr int kLength = common::kStockRecordLength;

struct Table {
    testing_support::TempFolder dir;
    std::string tbl, idx;

    Table() {
        testing_support::StockTableImage spec;
        spec.size_code = kSizeCode;
        for (int slot = 1; slot <= kSlots; ++slot) {
            testing_support::StockItem item =
                testing_support::stock_item(slot, 500000000000.0 + 41.0 * slot, "ITEM", 100);
            item.vendor_stock = "VN-" + std::to_string(100000 + slot);
            spec.items.push_back(item);
        }
        testing_support::write_stock_table(dir.path(), "BENCH", spec);
        tbl = dir / "BENCH.TBL";
        idx = dir / "BENCH.IDX";
        common::profile() = lookup::LookupProfile();
        common::stock_options() = lookup::LookupStockOptions();
        // The register's files on a share that may not answer: opens bounded in time.
        common::SetDataFileReads(common::DataFileReads::Bounded);
        common::shared().DataPath = dir.data_path();
        common::shared().DataFileName = "BENCH";
    }
};

Table& table() {
    static Table t;
    return t;
}

// ---- the index --------------------------------------------------------------------------------

// The whole set-up of the lookup screen's entry: the table's header, the index.
void LoadLookupIndex(benchmark::State& state) {
    table();
    for (auto _ : state) benchmark::DoNotOptimize(lookup::LoadLookupIndex(kCapacityCode));
}

// The same with the two opens on the calling thread: the bounded opens cost the difference.
void LoadLookupIndex_Direct(benchmark::State& state) {
    table();
    common::SetDataFileReads(common::DataFileReads::Direct);
    for (auto _ : state) benchmark::DoNotOptimize(lookup::LoadLookupIndex(kCapacityCode));
    common::SetDataFileReads(common::DataFileReads::Bounded);
}

void LoadLookupIndex_Baseline(benchmark::State& state) {
    for (auto _ : state) {
        char header[kLength];
        int fd = ::open(table().tbl.c_str(), O_RDONLY);
        benchmark::DoNotOptimize(::read(fd, header, kLength));
        ::close(fd);
        std::string text(kSlots + common::kIndexFillBytes, '\0');
        fd = ::open(table().idx.c_str(), O_RDONLY);
        benchmark::DoNotOptimize(::read(fd, text.data(), kSlots));
        ::close(fd);
        benchmark::DoNotOptimize(text.data());
    }
}

// The index read alone: the index open as one record of N bytes.
void IndexRead(benchmark::State& state) {
    table();
    common::OpenDataFile(1, kSlots, 1, ".IDX", "", con::Create::NoCreate);
    for (auto _ : state) {
        std::string text;
        common::ReadIndexText(1, kSlots, '\0', text);
        benchmark::DoNotOptimize(text.data());
    }
    con::file_close_all();
}

void IndexRead_Baseline(benchmark::State& state) {
    const int fd = ::open(table().idx.c_str(), O_RDONLY);
    for (auto _ : state) {
        std::string text(kSlots + common::kIndexFillBytes, '\0');
        benchmark::DoNotOptimize(::pread(fd, text.data(), kSlots, 0));
        benchmark::DoNotOptimize(text.data());
    }
    ::close(fd);
}

// ---- the vendor scan --------------------------------------------------------------------------

// A vendor text that no slot holds: every record is read and compared.
void VendorScanMiss(benchmark::State& state) {
    table();
    for (auto _ : state) {
        lookup::LookupSearch({2, 0, "NOSUCH", 1, kSlots});
        con::sound_log_clear();
    }
}

void VendorScanMiss_Baseline(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(bench_support::plain_buffered_scan(table().tbl, kLength, 1));
}

BENCHMARK(LoadLookupIndex)->Unit(benchmark::kMicrosecond);
BENCHMARK(LoadLookupIndex_Direct)->Unit(benchmark::kMicrosecond);
BENCHMARK(LoadLookupIndex_Baseline)->Unit(benchmark::kMicrosecond);
BENCHMARK(IndexRead)->Unit(benchmark::kMicrosecond);
BENCHMARK(IndexRead_Baseline)->Unit(benchmark::kMicrosecond);
BENCHMARK(VendorScanMiss)->Unit(benchmark::kMicrosecond);
BENCHMARK(VendorScanMiss_Baseline)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return bench_support::run_with_ratios(argc, argv,
                                          {{"LoadLookupIndex", "LoadLookupIndex_Baseline"},
                                           {"LoadLookupIndex_Direct", "LoadLookupIndex_Baseline"},
                                           {"IndexRead", "IndexRead_Baseline"},
                                           {"VendorScanMiss", "VendorScanMiss_Baseline"}});
}
