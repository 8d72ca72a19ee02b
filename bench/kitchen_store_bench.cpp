// The kitchen's order store and import against the plain file work they stand on:
//   - an import pass of 160 orders of 10 items, journal included, against one read of the
//     transfer file plus one buffered write of the same store records and the same number
//     of syncs as the pass makes (goal: within 3x), both with the CPU of every thread;
//   - removing the order of slot 1 of a full store, and building a new store, against
//     reading and writing the 1.3 MB store once (goal: within 3x);
//   - the store steps of one key of the order screen ([DEL] in a run of 4 orders, the space
//     bar, an arrow to the next slot), with the one sync each key ends with and without it:
//     the cost of making each key's change durable.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "common/shared.h"
#include "console/files.h"
#include "kitchen/order_import.h"
#include "kitchen/order_store.h"
#include "kitchen/order_store_setup.h"
#include "kitchen/state.h"
#include "support/fixtures.h"
#include "support/fixtures_transfer.h"

namespace {

namespace fs = std::filesystem;

constexpr int kOrders = 160, kItems = 10;

// A program folder (the working folder) and a data folder, removed at exit.
struct Folders {
    Folders() {
        char tmpl[] = "/tmp/kitchen-bench-XXXXXX";
        root = mkdtemp(tmpl);
        fs::create_directory(root + "/prog");
        fs::create_directory(root + "/data");
        fs::current_path(root + "/prog");
        auto& sh = common::shared();
        sh.DataPath = root + "/data/";
        sh.DataFileName = "HILLSIDE";
        kitchen::state().TransferExtension = ".KIT";
        kitchen::state().KitchenCodeRange = {1, 5};
    }
    ~Folders() {
        fs::current_path("/");
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    std::string root;
};

Folders& folders() {
    static Folders f;
    return f;
}

std::string TransferBytes() {
    std::vector<testing_support::TransferOrder> orders;
    for (int o = 1; o <= kOrders; ++o) {
        testing_support::TransferOrder order{std::to_string(o), "CUSTOMER", "0001", {}};
        for (int i = 1; i <= kItems; ++i)
            order.items.push_back(
                testing_support::transfer_item("DISH " + std::to_string(i), 1000, 1));
        orders.push_back(order);
    }
    return testing_support::transfer_file_bytes(orders);
}

std::string TransferPath() { return folders().root + "/data/HILLSIDE.KIT"; }

void BM_ImportPass(benchmark::State& state) {
    folders();
    kitchen::OpenOrderStore();
    const std::string bytes = TransferBytes();
    for (auto _ : state) {
        state.PauseTiming();
        testing_support::write_file(TransferPath(), bytes);
        kitchen::state().SlotStates = {};
        state.ResumeTiming();
        kitchen::ImportOrders();
    }
    if (kitchen::state().SlotStates[kOrders] != 1) state.SkipWithError("orders not filed");
}
// The pass runs on the thread of the take in turns (and its calls on the layer's threads):
// its CPU column counts every thread of the process.
BENCHMARK(BM_ImportPass)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMillisecond);

// Syncs the file or folder `path`.
void Sync(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY);
    if (fd >= 0) fsync(fd);
    if (fd >= 0) close(fd);
}

// What the pass cannot do with less: read the transfer file once, write the same store
// records (203 lines and a header per order) through a buffer, and sync as often as the
// pass must: the store once, and twice a small file written whole and its folder (the
// journal's intent and its done mark).
void BM_ImportBaseline(benchmark::State& state) {
    folders();
    const std::string bytes = TransferBytes();
    const std::string record(kitchen::kStoreRecordBytes, ' ');
    for (auto _ : state) {
        state.PauseTiming();
        testing_support::write_file(TransferPath(), bytes);
        state.ResumeTiming();
        std::string in;
        con::file_open(3, TransferPath(), con::OpenMode::Random, 80);
        con::read_records(3, 1, con::record_count(3), in);
        con::file_close(3);
        std::FILE* out = std::fopen("BASE.KT2", "wb");
        for (int r = 0; r < kOrders * 204; ++r) std::fwrite(record.data(), 1, record.size(), out);
        std::fclose(out);
        Sync("BASE.KT2");
        for (int mark = 0; mark < 2; ++mark) {
            testing_support::write_file("BASE.KTJ", record);
            Sync("BASE.KTJ");
            Sync(".");
        }
        benchmark::DoNotOptimize(in.data());
    }
}
BENCHMARK(BM_ImportBaseline)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_RemoveFirstOfFullStore(benchmark::State& state) {
    folders();
    kitchen::OpenOrderStore();
    for (auto _ : state) {
        state.PauseTiming();
        for (int s = 1; s <= kitchen::kSlots; ++s) kitchen::state().SlotStates[size_t(s)] = 1;
        state.ResumeTiming();
        kitchen::MoveSlotsDown(1);
    }
}
BENCHMARK(BM_RemoveFirstOfFullStore)->Unit(benchmark::kMillisecond);

void BM_CreateStore(benchmark::State& state) {
    folders();
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove("HILLSIDE.KT2");
        state.ResumeTiming();
        kitchen::OpenOrderStore();
    }
}
BENCHMARK(BM_CreateStore)->Unit(benchmark::kMillisecond);

// The store steps of the key `range(0)` (0 [DEL], 1 space, 2 an arrow), then the key's sync
// when range(1) is 1.
void BM_OrderScreenKey(benchmark::State& state) {
    folders();
    kitchen::OpenOrderStore();
    std::array<int, kitchen::kOrderLines + 1> status{};
    status[1] = 2;
    const bool sync = state.range(1) == 1;
    for (auto _ : state) {
        state.PauseTiming();
        for (int s = 1; s <= 4; ++s) kitchen::state().SlotStates[size_t(s)] = 1;
        state.ResumeTiming();
        switch (state.range(0)) {
            case 0:
                kitchen::MoveSlotsDown(3);
                kitchen::WriteSlotView(3, 1, 1);
                break;
            case 1:
                kitchen::WriteSlotView(3, 1, 1);
                kitchen::WriteLineStatuses(3, status);
                kitchen::WriteSlotState(3, 2);
                break;
            default:
                kitchen::WriteLineStatuses(3, status);
                kitchen::WriteSlotView(4, 1, 1);
                break;
        }
        if (sync) kitchen::SyncStoreSteps();
    }
}
BENCHMARK(BM_OrderScreenKey)
    ->ArgNames({"key", "sync"})
    ->ArgsProduct({{0, 1, 2}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

// Reading and writing the whole store once.
void BM_StoreBaseline(benchmark::State& state) {
    folders();
    kitchen::OpenOrderStore();
    const long records = kitchen::kStoreRecords;
    for (auto _ : state) {
        std::string all;
        con::file_open(4, "HILLSIDE.KT2", con::OpenMode::Random, kitchen::kStoreRecordBytes);
        con::read_records(4, 1, records, all);
        con::write_records(4, 1, all);
        con::file_close(4);
    }
}
BENCHMARK(BM_StoreBaseline)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
