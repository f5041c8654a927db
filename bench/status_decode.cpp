// Decoding one 1032-byte status reply into the four channel panels, as the read cycle does every two seconds in
// repeated mode. The goal is far below a millisecond per reply so that a read never stalls the window.
#include "control/Monitoring.h"
#include "platform/fake/FakeNetwork.h"
#include "platform/fake/FakeServices.h"
#include "platform/fake/VirtualClock.h"
#include "sim/SimDevice.h"
#include "pages/StatusPages.h"
#include "control/App.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>

namespace {

// A started program on the deterministic platform, in a folder of its own.
struct BenchProgram {
    BenchProgram()
        : folder(std::filesystem::temp_directory_path() / ("velmaren-bench-status-" + std::to_string(std::random_device{}()))),
          network(clock),
          platform{clock, network, clock, locale, shell, dialogs, folder.string(), [] {}},
          app(platform) {
        std::filesystem::create_directories(folder);
        app.start();
    }
    ~BenchProgram() {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    void load(const vm::Bytes& reply) {
        app.link.storeReply(reply);
    }

    std::filesystem::path folder;
    vm::VirtualClock clock;
    vm::FakeNetwork network;
    vm::FixedLocale locale;
    vm::RecordingShell shell;
    vm::ScriptedDialogs dialogs;
    vm::Platform platform;
    vm::App app;
};

// Two QPSK and two S2 boards, all locked, as the simulator reports them.
vm::Bytes mixedReply() { return vm::sim::SimDevice().statusReply(); }

void BM_StatusDispatch(benchmark::State& state) {
    BenchProgram p;
    p.load(mixedReply());
    for (auto _ : state) {
        p.app.link.setState(vm::ExchangeState::StatusArrived);
        p.app.reading.showStatusReply();
        benchmark::DoNotOptimize(p.app.window.s2(4).memo->lines().size());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StatusDispatch)->Unit(benchmark::kMicrosecond);

void BM_QpskPage(benchmark::State& state) {
    BenchProgram p;
    p.load(mixedReply());
    for (auto _ : state) p.app.reading.showStatusPage(1, vm::Family::Qpsk);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_QpskPage)->Unit(benchmark::kMicrosecond);

void BM_S2Page(benchmark::State& state) {
    BenchProgram p;
    p.load(mixedReply());
    for (auto _ : state) p.app.reading.showStatusPage(3, vm::Family::S2);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_S2Page)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
