// The stock table on a 100,000-slot table: loading the index, finding a stock number (a hit
// and a miss) and scanning the whole table through the record-file layer, each beside a
// plain baseline that does the same work with system calls and memchr. The last lines give
// each one's time as a multiple of its baseline's (goal: within 2x).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench_support.h"
#include "common/shared.h"
#include "common/stocktable.h"
#include "console/dospath.h"
#include "console/files.h"
#include "receive/stock_index.h"
#include "support/fixtures.h"

namespace {

constexpr int kSizeCode = 110;  // 110 x 1000 - 10000 = 100,000 slots
constexpr int kSlots = 100000;
constexpr int kLength = common::kStockRecordLength;

double stock_number_of_slot(int slot) { return 400000000000.0 + 37.0 * slot; }

struct Table {
    testing_support::TempFolder dir;
    std::string tbl, idx;
    std::vector<double> hits, misses;

    Table() {
        testing_support::StockTableImage spec;
        spec.size_code = kSizeCode;
        for (int slot = 1; slot <= kSlots; ++slot)
            spec.items.push_back(
                testing_support::stock_item(slot, stock_number_of_slot(slot), "ITEM", 100));
        testing_support::write_stock_table(dir.path(), "BENCH", spec);
        tbl = dir / "BENCH.TBL";
        idx = dir / "BENCH.IDX";
        std::mt19937 random(11);
        std::uniform_int_distribution<int> slot(1, kSlots);
        for (int i = 0; i < 512; ++i) {
            hits.push_back(stock_number_of_slot(slot(random)));
            misses.push_back(900000000000.0 + 13.0 * i);
        }
        con::map_drive('B', dir.path());
        common::shared().DataDrive = "B:";
        common::shared().DataFileName = "BENCH";
    }
};

Table& table() {
    static Table t;
    return t;
}

// The table open as file 2 with its index loaded, as receive has it.
void open_table() {
    table();
    common::OpenStockTable();
    common::stock().StockIndexText.clear();
    receive::LoadIndex(common::stock().StockIndexText);
}

// ---- loading the index ----------------------------------------------------------------------

void LoadIndex(benchmark::State& state) {
    open_table();
    for (auto _ : state) {
        std::string text;
        receive::LoadIndex(text);
        benchmark::DoNotOptimize(text.data());
    }
    con::file_close_all();
}

void LoadIndex_Baseline(benchmark::State& state) {
    const std::string& path = table().idx;
    for (auto _ : state) {
        std::string text(kSlots + common::kIndexFillBytes, ' ');
        const int fd = ::open(path.c_str(), O_RDONLY);
        const ssize_t n = ::read(fd, text.data(), kSlots);
        ::close(fd);
        benchmark::DoNotOptimize(n);
        benchmark::DoNotOptimize(text.data());
    }
}

// For reference: the bulk read alone, on the index already open with records of N bytes
// (what LoadIndex costs beyond the existence test and the open).
void IndexRead(benchmark::State& state) {
    table();
    con::file_open(receive::kIndexFile, "B:BENCH.IDX", con::OpenMode::Random, kSlots,
                   con::Access::Read, con::Create::NoCreate);
    for (auto _ : state) {
        std::string text;
        common::ReadIndexText(receive::kIndexFile, kSlots, ' ', text);
        benchmark::DoNotOptimize(text.data());
    }
    con::file_close_all();
}

// ---- finding a stock number -----------------------------------------------------------------

void find_through_layer(benchmark::State& state, const std::vector<double>& numbers) {
    open_table();
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(common::FindStockRecord(numbers[i]));
        i = (i + 1) % numbers.size();
    }
    con::file_close_all();
}

// The same search with memchr over the index and one pread per candidate record.
int find_plain(int fd, const std::string& index, double number) {
    const char h = static_cast<char>(common::StockHash(number));
    char record[kLength];
    char text[19] = {};
    size_t from = 0;
    while (const void* hit = std::memchr(index.data() + from, h, index.size() - from)) {
        const size_t slot = static_cast<size_t>(static_cast<const char*>(hit) - index.data()) + 1;
        const ssize_t n = ::pread(fd, record, kLength, static_cast<off_t>(slot * kLength));
        if (n == kLength) {
            std::memcpy(text, record + 46, 18);
            if (std::strtod(text, nullptr) == number) return static_cast<int>(slot);
        }
        from = slot;
    }
    return 0;
}

void find_plain_bench(benchmark::State& state, const std::vector<double>& numbers) {
    open_table();
    const std::string index = common::stock().StockIndexText;
    con::file_close_all();
    const int fd = ::open(table().tbl.c_str(), O_RDONLY);
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(find_plain(fd, index, numbers[i]));
        i = (i + 1) % numbers.size();
    }
    ::close(fd);
}

void FindHit(benchmark::State& state) { find_through_layer(state, table().hits); }
void FindHit_Baseline(benchmark::State& state) { find_plain_bench(state, table().hits); }
void FindMiss(benchmark::State& state) { find_through_layer(state, table().misses); }
void FindMiss_Baseline(benchmark::State& state) { find_plain_bench(state, table().misses); }

// For reference: one memchr over the whole index for a byte it does not hold.
void IndexMemchr(benchmark::State& state) {
    const std::string index(kSlots + common::kIndexFillBytes, 'A');
    for (auto _ : state) benchmark::DoNotOptimize(std::memchr(index.data(), 'B', index.size()));
}

// ---- scanning the whole table ---------------------------------------------------------------

void ScanTable(benchmark::State& state) {
    open_table();
    for (auto _ : state) {
        long sum = 0;
        for (long r = 2; r <= kSlots + 1; ++r) {
            con::get_record(common::kStockFile, r);
            sum += con::record_buffer(common::kStockFile)[46];
        }
        benchmark::DoNotOptimize(sum);
    }
    con::file_close_all();
}

void ScanTable_Baseline(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(bench_support::plain_buffered_scan(table().tbl, kLength, 1));
}

BENCHMARK(LoadIndex)->Unit(benchmark::kMicrosecond);
BENCHMARK(LoadIndex_Baseline)->Unit(benchmark::kMicrosecond);
BENCHMARK(IndexRead)->Unit(benchmark::kMicrosecond);
BENCHMARK(FindHit)->Unit(benchmark::kMicrosecond);
BENCHMARK(FindHit_Baseline)->Unit(benchmark::kMicrosecond);
BENCHMARK(FindMiss)->Unit(benchmark::kMicrosecond);
BENCHMARK(FindMiss_Baseline)->Unit(benchmark::kMicrosecond);
BENCHMARK(IndexMemchr)->Unit(benchmark::kMicrosecond);
BENCHMARK(ScanTable)->Unit(benchmark::kMicrosecond);
BENCHMARK(ScanTable_Baseline)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return bench_support::run_with_ratios(argc, argv,
                                          {{"LoadIndex", "LoadIndex_Baseline"},
                                           {"IndexRead", "LoadIndex_Baseline"},
                                           {"FindHit", "FindHit_Baseline"},
                                           {"FindMiss", "FindMiss_Baseline"},
                                           {"ScanTable", "ScanTable_Baseline"}});
}
