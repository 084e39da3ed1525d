// Full page redraw of a dense page, against the floor every redraw pays:
// clearing the hit map and copying the page image once.
#include <benchmark/benchmark.h>

#include "quick.h"

#include "dense_page.h"
#include "realistic_page.h"
#include "fake_ui.h"
#include "model/model.h"
#include "render/raster.h"
#include "render/renderer.h"
#include "render/symbol_files.h"

#include <algorithm>
#include <ctime>
#include <string>
#include <vector>

namespace {

// CPU time of this thread: the machine may be shared, and time spent waiting
// for a processor is no part of a redraw's cost.
double threadSeconds() {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Seconds per call of `work`: the best of several batches, so that a batch
// disturbed by other work on the machine does not count.
template <typename Work>
double bestSecondsPerCall(int batches, int callsPerBatch, Work&& work) {
    double best = 1e30;
    for (int b = 0; b < batches; ++b) {
        const double start = threadSeconds();
        for (int i = 0; i < callsPerBatch; ++i) work();
        best = std::min(best, (threadSeconds() - start) / callsPerBatch);
    }
    return best;
}

// The floor every redraw pays: one hit-map clear plus one page copy.
double floorSeconds() {
    Raster copy;
    return bestSecondsPerCall(benchRepeat(20), benchRepeat(50), [&] {
        clearHitMap();
        copyRaster(copy, pageImage);
        benchmark::DoNotOptimize(copy.pixels.data());
        benchmark::DoNotOptimize(&hitMapCells[0][0]);
    });
}

void BM_RenderDensePage(benchmark::State& state) {
    DensePage& page = densePage();
    for (auto _ : state) {
        renderPage(FallbackFont{});
        benchmark::DoNotOptimize(pageImage.pixels.data());
    }
    const double perRedraw = bestSecondsPerCall(benchRepeat(10), benchRepeat(5), [] {
        renderPage(FallbackFont{});
        benchmark::DoNotOptimize(pageImage.pixels.data());
    });
    const double base = floorSeconds();
    state.counters["elements"] = double(page.elementCount);
    state.counters["redraw_us"] = perRedraw * 1e6;
    state.counters["ns_per_element"] = perRedraw * 1e9 / double(page.elementCount);
    state.counters["floor_us"] = base * 1e6;
    state.counters["ratio_to_floor"] = perRedraw / base;
}
BENCHMARK(BM_RenderDensePage)->Unit(benchmark::kMillisecond);

// Page 1 of the star-delta project: what a redraw costs on a drafter's page.
void BM_RenderRealisticPage(benchmark::State& state) {
    installRealisticProject(1);
    renderPage(FallbackFont{});
    for (auto _ : state) {
        renderPage(FallbackFont{});
        benchmark::DoNotOptimize(pageImage.pixels.data());
    }
    state.counters["elements"] = double(realisticProject().pageOneCount);
}
BENCHMARK(BM_RenderRealisticPage)->Unit(benchmark::kMicrosecond);

void BM_ClearHitMapAndCopyPage(benchmark::State& state) {
    densePage();
    Raster copy;
    for (auto _ : state) {
        clearHitMap();
        copyRaster(copy, pageImage);
        benchmark::DoNotOptimize(copy.pixels.data());
        benchmark::DoNotOptimize(&hitMapCells[0][0]);
    }
}
BENCHMARK(BM_ClearHitMapAndCopyPage)->Unit(benchmark::kMicrosecond);

// Kinds on their own, to see where a redraw's time goes.
void BM_DrawKind(benchmark::State& state, std::string kind) {
    densePage();
    std::vector<DrawingElement> subset;
    for (const DrawingElement& e : activeList()) {
        bool builtIn = e.kind == "Linie" || e.kind == "Punkt" || e.kind == "Rechteck" || e.kind == "Text";
        std::string group = builtIn ? e.kind : std::string("symbol");
        if (e.kind == "Text") group += e.variant == 1 ? "-horizontal" : "-vertical";
        if (e.kind == "Linie") group += e.formOrText == "gerade" ? "-gerade" : "-schraeg";
        if (group == kind && e.page == 1) subset.push_back(e);
    }
    Raster target = pageImage;
    for (auto _ : state) {
        FileFailure failure;
        const SymbolFilePass pass;  // as in a redraw: each symbol file checked once
        for (const DrawingElement& e : subset) drawElement(e, target, true, FallbackFont{}, failure);
        benchmark::DoNotOptimize(target.pixels.data());
    }
    state.counters["count"] = double(subset.size());
    state.counters["time_per_element"] =
        benchmark::Counter(double(subset.size()), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK_CAPTURE(BM_DrawKind, axis_lines, std::string("Linie-gerade"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_DrawKind, any_angle_lines, std::string("Linie-schraeg"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_DrawKind, rectangles, std::string("Rechteck"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_DrawKind, points, std::string("Punkt"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_DrawKind, horizontal_text, std::string("Text-horizontal"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_DrawKind, vertical_text, std::string("Text-vertical"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_DrawKind, symbols, std::string("symbol"))->Unit(benchmark::kMicrosecond);

}  // namespace
