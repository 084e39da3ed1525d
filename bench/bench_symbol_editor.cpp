// One redraw of the symbol editor's enlarged view per pointer motion, while
// a line follows the pointer, against one plain copy of the view's image in
// the same run: the motion repaints only what follows the pointer over a
// copy of the view as the last edit left it.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <string>

#include "base/atomic_file.h"
#include "base/resets.h"
#include "fake_ui.h"
#include "render/raster.h"
#include "symedit/symbol_editor.h"
#include "quick.h"
#include "test_env.h"

namespace {

// A busy symbol of 8 x 6 cells: a frame, leads, a circle and a label.
const char* busySymbol =
    "size 8 6\n"
    "variants 8\n"
    "line 0 30 20 30\n"
    "line 60 30 80 30\n"
    "rect 20 10 40 40\n"
    "circle 40 30 12\n"
    "solid 34 24 34 36 46 30\n"
    "arc 40 30 16 30 150\n"
    "text 30 45 1 M\n"
    "pin 0 30\n"
    "pin 80 30\n";

void startEditor() {
    runRegisteredResets();
    resetFakeUi();
    startSymbolEditor(VQ_PROGRAM_DIR, "");
    SymbolDrawing d;
    readSymbolDrawing(busySymbol, d);
    editorSetDrawing(d, "", "");
}

void BM_SymbolEditorViewCopy(benchmark::State& state) {
    startEditor();
    Raster copy;
    for (auto _ : state) {
        copyRaster(copy, symbolEditor.base);
        benchmark::DoNotOptimize(copy.pixels.data());
    }
    state.counters["view_pixels"] = double(symbolEditor.base.width) * symbolEditor.base.height;
}
BENCHMARK(BM_SymbolEditorViewCopy);

void BM_SymbolEditorMotion(benchmark::State& state) {
    startEditor();
    const int z = symbolEditor.zoom, m = editorViewOffset();
    editorSetTool(EditorTool::Line);
    editorLeftClick(m + 10 * z, m + 10 * z);  // the first point: a rubber band follows from here
    Raster copy;
    const int rounds = 2000;
    auto c0 = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds; ++i) {
        copyRaster(copy, symbolEditor.view);
        benchmark::DoNotOptimize(copy.pixels.data());
    }
    const double perCopy = std::chrono::duration<double>(std::chrono::steady_clock::now() - c0).count() / rounds;
    int x = 0;
    long long n = 0;
    auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) {
        x = (x + 1) % (symbolEditor.drawing.width - 1);
        editorPointer(m + x * z + z / 2, m + 40 * z + z / 2);  // every motion reaches another box pixel
        benchmark::DoNotOptimize(symbolEditor.view.pixels.data());
        ++n;
    }
    const double perMotion = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / double(n);
    state.counters["ratio_to_copy"] = perMotion / perCopy;
}
BENCHMARK(BM_SymbolEditorMotion);

// Opening a description of one filled polygon of 90,000 corners (a star of
// alternating radii in a 20 x 20 box, about 630 KB), from the file to the
// painted view, its variants and its rule check, against reading the same
// description alone in the same run. The open should stay within a second.
void BM_SymbolEditorOpenLargePolygon(benchmark::State& state) {
    startEditor();
    const int corners = 90000;
    std::string text = "size 20 20\nvariants 8\nsolid";
    for (int k = 0; k < corners; ++k) {
        const double a = 2 * M_PI * k / corners, r = k % 2 == 0 ? 95 : 40;
        text += " " + std::to_string(100 + int(std::lround(r * std::cos(a)))) + " " +
                std::to_string(100 + int(std::lround(r * std::sin(a))));
    }
    text += "\npin 0 100\n";
    const std::string folder = makeTempFolder();
    const std::string path = folder + "stern.sym";
    if (!writeFileAtomically(path, text)) state.SkipWithError("description not written");
    double open = 0, read = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        SymbolDrawing d;
        const bool readable = readSymbolDrawing(text, d);
        read += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        t0 = std::chrono::steady_clock::now();
        const bool opened = editorOpen(path);
        const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        open += t;
        state.SetIterationTime(t);
        if (!readable || !opened) state.SkipWithError("the description was refused");
    }
    const double n = double(state.iterations());
    state.counters["bytes"] = double(text.size());
    state.counters["open_s"] = open / n;
    state.counters["read_s"] = read / n;
    state.counters["ratio_to_read"] = open / read;
    removeTree(folder);
}
BENCHMARK(BM_SymbolEditorOpenLargePolygon)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(benchRepeat(3));

}  // namespace
