// Start-up of the real window (offscreen): creating the program, reading the settings, showing the
// window. The goal is well under a second per start.
#include "widgets/Driver.h"
#include "widgets/Program.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

void BM_WindowStartUp(benchmark::State& state) {
    QTemporaryDir dir;
    const QString old = QDir::currentPath();
    QDir::setCurrent(dir.path());
    for (auto _ : state) {
        vm::widgets::QueuedDialogs dialogs;
        vm::widgets::Program program({&dialogs, true});
        program.start();
        QApplication::processEvents();
        benchmark::DoNotOptimize(program.app().link.state());
    }
    QDir::setCurrent(old);
}
BENCHMARK(BM_WindowStartUp)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    vm::widgets::applyLookAndFeel();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
