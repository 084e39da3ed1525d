// One canvas pass of each drawing tool's preview over a dense page, against
// one plain copy of the page image measured in the same run: the preview pays
// that copy anyway (the display image is refreshed from the page after every
// overlay), so the ratio shows what drawing the overlay adds.
#include <benchmark/benchmark.h>

#include "canvas/canvas.h"
#include "canvas/tools.h"
#include "dense_page.h"
#include "fake_ui.h"
#include "render/raster.h"
#include "render/renderer.h"

#include <chrono>
#include <functional>

namespace {

double secondsPerCopy(int rounds) {
    Raster copy;
    copyRaster(copy, pageImage);
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds; ++i) {
        copyRaster(copy, pageImage);
        benchmark::DoNotOptimize(copy.pixels.data());
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / rounds;
}

void previewPass(benchmark::State& state, const std::function<void()>& arm) {
    densePage();
    resetCanvas();
    canvas.textFont = "DejaVu Sans";
    canvas.textSize = 12;
    canvas.textContent = "Schalter K1 / Motor M3";
    arm();
    const double copyBefore = secondsPerCopy(2000);
    int step = 0;
    long long passes = 0;
    auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) {
        step = (step + 7) % 700;
        canvasPass(true, 60 + step, 120 + step / 3);
        benchmark::DoNotOptimize(displayImage.pixels.data());
        ++passes;
    }
    const double perPass = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / double(passes);
    // The copy is timed on both sides of the passes, against drift in between.
    const double copy = (copyBefore + secondsPerCopy(2000)) / 2;
    state.counters["copy_us"] = copy * 1e6;
    state.counters["ratio_to_copy"] = perPass / copy;
}

void firstPointAt(int x, int y) {
    canvas.firstPointSet = 1;
    canvas.firstX = x;
    canvas.firstY = y;
}

void BM_PreviewStraightLine(benchmark::State& state) {
    previewPass(state, [] { canvas.toolMode = toolStraightLine; firstPointAt(100, 100); });
}
void BM_PreviewAnyAngleLine(benchmark::State& state) {
    previewPass(state, [] {
        canvas.toolMode = toolLine;
        canvas.lineStep = 1;
        canvas.lineAnyAngle = 1;
        firstPointAt(100, 500);
    });
}
void BM_PreviewRectangle(benchmark::State& state) {
    previewPass(state, [] {
        canvas.toolMode = toolRectangle;
        canvas.rectStep = 5;
        firstPointAt(30, 30);
    });
}
void BM_PreviewPoint(benchmark::State& state) {
    previewPass(state, [] { canvas.toolMode = toolPoint; });
}
void BM_PreviewTextHorizontal(benchmark::State& state) {
    previewPass(state, [] {
        canvas.toolMode = toolText;
        canvas.textStep = 1;
        loadTextToolFont();
    });
}
void BM_PreviewTextVertical(benchmark::State& state) {
    previewPass(state, [] {
        canvas.toolMode = toolText;
        canvas.textStep = 1;
        canvas.textVertical = 1;
        loadTextToolFont();
        buildTurnedText();
    });
}
BENCHMARK(BM_PreviewStraightLine)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PreviewAnyAngleLine)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PreviewRectangle)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PreviewPoint)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PreviewTextHorizontal)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PreviewTextVertical)->Unit(benchmark::kMicrosecond);

}  // namespace
