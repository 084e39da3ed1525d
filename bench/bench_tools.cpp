// One canvas pass of each drawing tool's preview, and of the pointer's hover
// highlight, over a dense page, against one plain copy of the page image
// measured in the same run: the preview pays that copy anyway (the display
// image is refreshed from the page after every overlay), so the ratio shows
// what drawing the overlay adds.
#include <benchmark/benchmark.h>

#include "quick.h"

#include "canvas/canvas.h"
#include "canvas/tools.h"
#include "canvas/symbols.h"
#include "canvas/selection.h"
#include "project/undo.h"
#include "dense_page.h"
#include "fake_ui.h"
#include "render/raster.h"
#include "render/renderer.h"
#include "render/symbol_files.h"

#include <algorithm>
#include <ctime>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

// CPU time of this thread: the machine may be shared, and time spent waiting
// for a processor is no part of a pass or of a copy.
double threadSeconds() {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

double secondsPerCopy(int rounds) {
    Raster copy;
    copyRaster(copy, pageImage);
    const double t0 = threadSeconds();
    for (int i = 0; i < rounds; ++i) {
        copyRaster(copy, pageImage);
        benchmark::DoNotOptimize(copy.pixels.data());
    }
    return (threadSeconds() - t0) / rounds;
}

using PointerPath = std::vector<std::pair<int, int>>;

// Canvas passes with the pointer walking `path` round and round; the copy is
// timed on both sides of the passes, against drift in between.
void timePasses(benchmark::State& state, const PointerPath& path) {
    const double copyBefore = secondsPerCopy(2000);
    size_t i = 0;
    long long passes = 0;
    const double t0 = threadSeconds();
    for (auto _ : state) {
        const auto& p = path[i];
        if (++i == path.size()) i = 0;
        canvasPass(true, p.first, p.second);
        benchmark::DoNotOptimize(displayImage.pixels.data());
        ++passes;
    }
    const double perPass = (threadSeconds() - t0) / double(passes);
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
    const long long readsBefore = symbolFileReads();
    timePasses(state, path);
    // Reading a symbol file again at a pass is what the keep is there to spare.
    state.counters["file_reads"] = double(symbolFileReads() - readsBefore);
    state.counters["hovered"] = double(hovered) / double(path.size());
}

void BM_HoverPass(benchmark::State& state) { hoverPass(state, ""); }
void BM_HoverPassOverLine(benchmark::State& state) { hoverPass(state, "Linie"); }
void BM_HoverPassOverRectangle(benchmark::State& state) { hoverPass(state, "Rechteck"); }
void BM_HoverPassOverPoint(benchmark::State& state) { hoverPass(state, "Punkt"); }
void BM_HoverPassOverText(benchmark::State& state) { hoverPass(state, "text"); }
void BM_HoverPassOverVerticalText(benchmark::State& state) { hoverPass(state, "vertical text"); }
void BM_HoverPassOverSymbol(benchmark::State& state) { hoverPass(state, "symbol"); }

// The symbol tool and the move modes: each pass draws the picked or armed
// element in red (a symbol as its picture) over the page.
void BM_PreviewPlaceSymbol(benchmark::State& state) {
    previewPass(state, [&state] {
        if (!loadElementSymbol("Lampe", "lampe", "original", 1)) state.SkipWithError("no symbol files");
    });
}
void BM_PreviewMoveSymbol(benchmark::State& state) {
    previewPass(state, [&state] {
        if (!loadElementSymbol("Lampe", "lampe", "original", 2)) state.SkipWithError("no symbol files");
        canvas.toolMode = toolMoveSymbol;
    });
}
void BM_PreviewMoveText(benchmark::State& state) {
    previewPass(state, [] {
        canvas.textStep = 5;
        loadTextToolFont();
        canvas.toolMode = toolMoveText;
    });
}
void BM_PreviewMoveLine(benchmark::State& state) {
    previewPass(state, [] {
        canvas.pickX = 100;
        canvas.pickY = 100;
        canvas.secondX = 400;
        canvas.secondY = 300;
        canvas.lineStep = 10;
        canvas.toolMode = toolMoveLine;
    });
}


// One drop of a picked element with everything it does (the element moved or
// replaced, the page redrawn and renumbered, the undo snapshot written),
// against one plain redraw of the same page in the same run. The page's list
// is sorted as a project's always is. Only the drop itself is timed: the pick
// before it reads the symbol's files.
void dropPass(benchmark::State& state, const std::string& kind) {
    densePage();
    resetCanvas();
    std::stable_sort(activeList().begin(), activeList().end(),
                     [](const DrawingElement& a, const DrawingElement& b) { return catalogNameLess(a.catalogName, b.catalogName); });
    renderPage(FallbackFont{});
    auto firstOfKind = [&]() -> int32_t {
        for (const DrawingElement& e : activeList()) {
            const bool symbol = e.kind != "Linie" && e.kind != "Rechteck" && e.kind != "Text" && e.kind != "Punkt";
            if (e.page == 1 && (kind == "symbol" ? symbol : e.kind == kind)) return e.number;
        }
        return 0;
    };
    std::vector<double> drops;
    int step = 0;
    for (auto _ : state) {
        resetUndo();  // one snapshot file, written again and again
        canvas.toolMode = toolPointer;
        canvas.hoveredNumber = firstOfKind();
        if (canvas.hoveredNumber == 0) {
            state.SkipWithError("no such element on the page");
            return;
        }
        pointerPick();
        step = (step + 37) % 500;
        canvasPass(true, 100 + step, 50 + step / 2);
        const ToolRow* row = toolRow(canvas.toolMode);  // the move mode's drop
        const double t0 = threadSeconds();
        row->leftClick();
        drops.push_back(threadSeconds() - t0);
    }
    // Single redraws, as many as drops, and the medians of both: a drop cannot
    // be repeated in a batch, and a median is the same statistic on both sides.
    std::vector<double> renders;
    for (size_t i = 0; i < drops.size(); ++i) {
        const double t0 = threadSeconds();
        renderPage(FallbackFont{});
        renders.push_back(threadSeconds() - t0);
    }
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    const double drop = median(drops), render = median(renders);
    state.counters["drop_us"] = drop * 1e6;
    state.counters["render_us"] = render * 1e6;
    state.counters["ratio_to_render"] = drop / render;
}
void BM_DropSymbol(benchmark::State& state) { dropPass(state, "symbol"); }
void BM_DropLine(benchmark::State& state) { dropPass(state, "Linie"); }

double medianOf(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Median seconds of single redraws of the shown page.
double renderSeconds(int count) {
    std::vector<double> t;
    for (int i = 0; i < count; ++i) {
        const double t0 = threadSeconds();
        renderPage(FallbackFont{});
        t.push_back(threadSeconds() - t0);
    }
    return medianOf(t);
}

// selectInFrame over the whole dense page or its top-left quarter, against
// one redraw of the page.
void selectPass(benchmark::State& state, int right, int bottom) {
    densePage();
    resetCanvas();
    std::vector<double> t;
    for (auto _ : state) {
        canvas.selectionActive = 1;
        const double t0 = threadSeconds();
        selectInFrame(0, 0, right, bottom);
        t.push_back(threadSeconds() - t0);
    }
    const double select = medianOf(t), render = renderSeconds(int(t.size()));
    state.counters["caught"] = double(selection.selectedElements.size());
    state.counters["render_us"] = render * 1e6;
    state.counters["ratio_to_render"] = select / render;
}
void BM_SelectWholePage(benchmark::State& state) { selectPass(state, pageWidth, pageHeight); }
void BM_SelectQuarterPage(benchmark::State& state) { selectPass(state, pageWidth / 2, pageHeight / 2); }

// The paste preview carrying the whole page's selection picture.
void BM_PreviewPasteWholePage(benchmark::State& state) {
    previewPass(state, [] {
        canvas.selectionActive = 1;
        selectInFrame(0, 0, pageWidth, pageHeight);
        canvas.clipboardFull = 1;
        canvas.toolMode = toolPaste;
    });
}

// One paste click of 1,000 elements with everything it does (the records
// appended, the page redrawn, the undo snapshot written), against one redraw
// of the page as it was before the paste.
void BM_Paste1000(benchmark::State& state) {
    densePage();
    resetCanvas();
    std::stable_sort(activeList().begin(), activeList().end(),
                     [](const DrawingElement& a, const DrawingElement& b) { return catalogNameLess(a.catalogName, b.catalogName); });
    selection.clipboardElements.assign(activeList().begin(), activeList().begin() + 1000);
    for (DrawingElement& e : selection.clipboardElements) e.page = 1;
    canvas.clipboardFull = 1;
    const size_t before = activeList().size();
    std::vector<double> t;
    for (auto _ : state) {
        resetUndo();
        canvas.toolMode = toolPaste;
        canvasPass(true, 300, 200);
        const double t0 = threadSeconds();
        canvasLeftClick();
        t.push_back(threadSeconds() - t0);
        activeList().resize(before);
    }
    renderPage(FallbackFont{});
    const double paste = medianOf(t), render = renderSeconds(int(t.size()));
    state.counters["paste_us"] = paste * 1e6;
    state.counters["render_us"] = render * 1e6;
    state.counters["ratio_to_render"] = paste / render;
}

BENCHMARK(BM_SelectWholePage)->Unit(benchmark::kMillisecond)->Iterations(benchRepeat(40));
BENCHMARK(BM_SelectQuarterPage)->Unit(benchmark::kMillisecond)->Iterations(benchRepeat(40));
BENCHMARK(BM_PreviewPasteWholePage)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Paste1000)->Unit(benchmark::kMillisecond)->Iterations(benchRepeat(40));
BENCHMARK(BM_PreviewPlaceSymbol)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PreviewMoveSymbol)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PreviewMoveText)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PreviewMoveLine)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DropSymbol)->Unit(benchmark::kMillisecond)->Iterations(benchRepeat(40));
BENCHMARK(BM_DropLine)->Unit(benchmark::kMillisecond)->Iterations(benchRepeat(40));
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
