// One canvas pass of each drawing tool's preview, and of the pointer's hover
// highlight, over a dense page, against one plain copy of the page image
// measured in the same run: the preview pays that copy anyway (the display
// image is refreshed from the page after every overlay), so the ratio shows
// what drawing the overlay adds.
#include <benchmark/benchmark.h>

#include "canvas/canvas.h"
#include "canvas/tools.h"
#include "dense_page.h"
#include "fake_ui.h"
#include "render/raster.h"
#include "render/renderer.h"

#include <chrono>
#include <functional>
#include <string>
#include <utility>
#include <vector>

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

using PointerPath = std::vector<std::pair<int, int>>;

// Canvas passes with the pointer walking `path` round and round; the copy is
// timed on both sides of the passes, against drift in between.
void timePasses(benchmark::State& state, const PointerPath& path) {
    const double copyBefore = secondsPerCopy(2000);
    size_t i = 0;
    long long passes = 0;
    auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) {
        const auto& p = path[i];
        if (++i == path.size()) i = 0;
        canvasPass(true, p.first, p.second);
        benchmark::DoNotOptimize(displayImage.pixels.data());
        ++passes;
    }
    const double perPass = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / double(passes);
    const double copy = (copyBefore + secondsPerCopy(2000)) / 2;
    state.counters["copy_us"] = copy * 1e6;
    state.counters["ratio_to_copy"] = perPass / copy;
}

void previewPass(benchmark::State& state, const std::function<void()>& arm) {
    densePage();
    resetCanvas();
    canvas.textFont = "DejaVu Sans";
    canvas.textSize = 12;
    canvas.textContent = "Schalter K1 / Motor M3";
    arm();
    // A diagonal drift across the page, a new position every pass.
    PointerPath path;
    for (int step = 7; path.size() < 100; step = (step + 7) % 700) path.push_back({60 + step, 120 + step / 3});
    timePasses(state, path);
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
// Pointer mode: the pointer moving over the dense page. The path sweeps the
// page in rows 3 pixels apart at 3-pixel steps, crossing lines, rectangles,
// texts and symbols as a hand would; `hovered` is the share of passes whose
// cell held an element. The kind benchmarks rest the pointer only on cells
// of one kind of element, one position after another.
PointerPath sweepPath() {
    PointerPath path;
    for (int row = 0, y = 20; y < 560; y += 37, ++row)
        for (int i = 0; i < 290; ++i) path.push_back({row % 2 ? 870 - 3 * i : 3 + 3 * i, y + (i % 7)});
    return path;
}

const DrawingElement* elementAt(int x, int y) {
    const int32_t n = hitMapGet(x, y);
    if (n == 0) return nullptr;
    for (const DrawingElement& e : activeList())
        if (e.page == 1 && e.number == n) return &e;
    return nullptr;
}

std::string kindClass(const DrawingElement& e) {
    if (e.kind == "Text") return e.variant == 1 ? "text" : "vertical text";
    if (e.kind == "Linie" || e.kind == "Rechteck" || e.kind == "Punkt") return e.kind;
    return "symbol";
}

PointerPath positionsOver(const std::string& kind) {
    PointerPath at;
    for (int y = 3; y < 572 && at.size() < 400; y += 5)
        for (int x = 3; x < 878 && at.size() < 400; x += 5)
            if (const DrawingElement* e = elementAt(x, y); e && kindClass(*e) == kind) at.push_back({x, y});
    return at;
}

void hoverPass(benchmark::State& state, const std::string& kind) {
    densePage();
    resetCanvas();
    canvas.toolMode = toolPointer;
    const PointerPath path = kind.empty() ? sweepPath() : positionsOver(kind);
    if (path.empty()) {
        state.SkipWithError("no such element on the page");
        return;
    }
    long long hovered = 0;
    for (const auto& p : path) hovered += hitMapGet(p.first, p.second) != 0;
    timePasses(state, path);
    state.counters["hovered"] = double(hovered) / double(path.size());
}

void BM_HoverPass(benchmark::State& state) { hoverPass(state, ""); }
void BM_HoverPassOverLine(benchmark::State& state) { hoverPass(state, "Linie"); }
void BM_HoverPassOverRectangle(benchmark::State& state) { hoverPass(state, "Rechteck"); }
void BM_HoverPassOverPoint(benchmark::State& state) { hoverPass(state, "Punkt"); }
void BM_HoverPassOverText(benchmark::State& state) { hoverPass(state, "text"); }
void BM_HoverPassOverVerticalText(benchmark::State& state) { hoverPass(state, "vertical text"); }
void BM_HoverPassOverSymbol(benchmark::State& state) { hoverPass(state, "symbol"); }

BENCHMARK(BM_PreviewStraightLine)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PreviewAnyAngleLine)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PreviewRectangle)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PreviewPoint)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PreviewTextHorizontal)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PreviewTextVertical)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HoverPass)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HoverPassOverLine)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HoverPassOverRectangle)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HoverPassOverPoint)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HoverPassOverText)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HoverPassOverVerticalText)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HoverPassOverSymbol)->Unit(benchmark::kMicrosecond);

}  // namespace
