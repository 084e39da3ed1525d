// One canvas pass as the end of an event-loop turn runs it (pointer sample,
// readout, then the refresh of the display image from the page image)
// against one plain copy of the page image, in the same run.
#include <benchmark/benchmark.h>

#include <chrono>

#include "base/shell.h"
#include "settings/preferences.h"
#include "app/startup.h"
#include "canvas/canvas.h"
#include "fake_ui.h"
#include "render/raster.h"
#include "render/renderer.h"

namespace {

double secondsPerCopy(Raster& dst, const Raster& src, int rounds) {
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds; ++i) {
        copyRaster(dst, src);
        benchmark::DoNotOptimize(dst.pixels.data());
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / rounds;
}

void BM_PageCopy(benchmark::State& state) {
    Raster page = makeRaster(881, 575, colourWhite), shown;
    for (auto _ : state) {
        copyRaster(shown, page);
        benchmark::DoNotOptimize(shown.pixels.data());
    }
}
BENCHMARK(BM_PageCopy);

void BM_CanvasPass(benchmark::State& state) {
    resetFakeUi();
    pageImage = makeRaster(881, 575, colourWhite);
    displayImage = makeRaster(881, 575, colourWhite);
    preferenceValues.mouseInGridUnits = 1;
    runState.quitRequested = 0;
    fakeUi.mainActive = true;
    fakeUi.pointerOnMain = true;
    fakeUi.pointerY = 300;
    double baseline = secondsPerCopy(displayImage, pageImage, 2000);
    int x = 1;
    auto t0 = std::chrono::steady_clock::now();
    long long n = 0;
    for (auto _ : state) {
        x = x % 879 + 1;
        fakeUi.pointerX = x;
        endEventTurn();  // samples the pointer, runs the canvas pass and its readout
        copyRaster(displayImage, pageImage);  // what a preview pass does after drawing its overlay
        benchmark::DoNotOptimize(displayImage.pixels.data());
        ++n;
    }
    double perPass = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / double(n);
    state.counters["ratio_to_copy"] = perPass / baseline;
}
BENCHMARK(BM_CanvasPass);

}  // namespace
