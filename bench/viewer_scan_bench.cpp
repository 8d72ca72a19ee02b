// The stock table viewer on a 100,000-slot table (12 MB): a search scan that finds nothing
// (every slot read, its number shown in the scan counter) and [END] on a table whose used
// slots are at the front (every slot read from the end back), each with the table's blocks
// read on a worker thread (as the viewer reads them) beside the same with the reads on the
// calling thread, and one plain buffered read of the same file. The last lines give the
// worker's times as multiples of the calling thread's (goal: within 2x).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench_support.h"
#include "common/shared.h"
#include "common/stocktable.h"
#include "console/dospath.h"
#include "console/files.h"
#include "receive/stock_viewer.h"
#include "support/fixtures.h"

namespace {

constexpr int kSizeCode = 110;  // 110 x 1000 - 10000 = 100,000 slots
constexpr int kSlots = 100000;
constexpr int kLength = common::kStockRecordLength;

// Two tables: FULL has an item in every slot, FRONT only in the first 100.
struct Tables {
    testing_support::TempFolder dir;

    Tables() {
        write("FULL", kSlots);
        write("FRONT", 100);
        con::map_drive('B', dir.path());
        common::shared().DataDrive = "B:";
    }
    void write(const std::string& name, int used) {
        testing_support::StockTableImage spec;
        spec.size_code = kSizeCode;
        spec.records = kSlots + 1;
        for (int slot = 1; slot <= used; ++slot) {
            auto item = testing_support::stock_item(slot, 500000 + slot,
                                                    "ITEM " + std::to_string(slot), 1999);
            item.vendor_stock = "VS-" + std::to_string(slot);
            spec.items.push_back(item);
        }
        testing_support::write_stock_table(dir.path(), name, spec, false);
    }
    std::string path(const std::string& name) const { return dir / (name + ".TBL"); }
};

Tables& tables() {
    static Tables t;
    return t;
}

void open_table(const std::string& name) {
    tables();
    common::shared().DataFileName = name;
    common::OpenStockTable();
}

void ScanMiss(benchmark::State& state, receive::viewer::ViewerReads reads) {
    receive::viewer::SetViewerReads(reads);
    open_table("FULL");
    receive::viewer::ViewerState v;
    v.searchText = "NOWHERE";
    long long calls = 0;
    for (auto _ : state) {
        const long long before = con::file_read_calls();
        benchmark::DoNotOptimize(receive::viewer::ScanStockTable(v, 2));
        calls = con::file_read_calls() - before;
    }
    state.counters["read_calls"] = double(calls);
    con::file_close_all();
}

void EndKey(benchmark::State& state, receive::viewer::ViewerReads reads) {
    receive::viewer::SetViewerReads(reads);
    open_table("FRONT");
    long long calls = 0;
    for (auto _ : state) {
        const long long before = con::file_read_calls();
        benchmark::DoNotOptimize(receive::viewer::LastUsedSlot());
        calls = con::file_read_calls() - before;
    }
    state.counters["read_calls"] = double(calls);
    con::file_close_all();
}

// One plain buffered read of the whole table, record by record.
void PlainRead(benchmark::State& state) {
    const std::string path = tables().path("FULL");
    for (auto _ : state)
        benchmark::DoNotOptimize(bench_support::plain_buffered_scan(path, kLength));
}

using receive::viewer::ViewerReads;
BENCHMARK_CAPTURE(ScanMiss, Bounded, ViewerReads::Bounded)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ScanMiss, Direct, ViewerReads::Direct)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(EndKey, Bounded, ViewerReads::Bounded)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(EndKey, Direct, ViewerReads::Direct)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainRead)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return bench_support::run_with_ratios(
        argc, argv, {{"ScanMiss/Bounded", "ScanMiss/Direct"}, {"EndKey/Bounded", "EndKey/Direct"}});
}
