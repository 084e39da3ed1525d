// Start-up of the display-free core from a copy of the program folder up to
// the idle main window (the splash wait is the toolkit's, so it is not here):
// language table, folder checks, fixed images, preferences, catalogue lists
// and the builders' calls. Reported beside one plain copy of the page image
// measured in the same run.
#include <benchmark/benchmark.h>

#include "quick.h"

#include <chrono>
#include <cstdio>

#include "app/startup.h"
#include "fake_ui.h"
#include "render/raster.h"
#include "render/renderer.h"
#include "test_env.h"

namespace {

double secondsPerPageCopy() {
    Raster page = makeRaster(881, 575, colourWhite), shown;
    const int rounds = benchRepeat(2000);
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds; ++i) {
        copyRaster(shown, page);
        benchmark::DoNotOptimize(shown.pixels.data());
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / rounds;
}

// state.range(0): 1 = first run (no preferences file), 0 = a later start.
void BM_Startup(benchmark::State& state) {
    const bool firstRun = state.range(0) == 1;
    const std::string dir = copyProgramFolder();
    const double copy = secondsPerPageCopy();
    double total = 0;
    long long n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (firstRun) std::remove((dir + "Data/Preferences").c_str());
        resetFakeUi();
        state.ResumeTiming();
        auto t0 = std::chrono::steady_clock::now();
        runStartup(dir);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        ++n;
    }
    removeTree(dir);
    state.counters["ms"] = total / double(n) * 1000.0;
    state.counters["ratio_to_copy"] = total / double(n) / copy;
}
BENCHMARK(BM_Startup)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace
