// Page commands on a 99-page project of 100,000 elements, each against what
// it cannot do without, measured in the same run: the next page against one
// redraw plus one undo snapshot (the re-activation draws the page and writes
// the newest snapshot), deleting a page and adding one at the beginning
// against one snapshot write (every page edit records a new snapshot of the
// whole project).
#include <benchmark/benchmark.h>

#include "quick.h"

#include "app/pages.h"
#include "base/shell.h"
#include "canvas/canvas.h"
#include "fake_ui.h"
#include "model/model.h"
#include "project/session.h"
#include "project/undo.h"
#include "render/renderer.h"
#include "test_env.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <random>
#include <string>
#include <vector>

namespace {

double threadSeconds() {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

double medianOf(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

struct PagedProject {
    std::string folder;
    ElementList list;  // in catalogue order, as a saved project holds it
};

// Lines, rectangles, points, texts and symbols of the installed library,
// about a thousand per page.
PagedProject& pagedProject() {
    static PagedProject p;
    if (!p.folder.empty()) return p;
    p.folder = copyProgramFolder();
    std::atexit([] { removeTree(pagedProject().folder); });
    std::mt19937 rng(99);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const char* symbols[] = {"diode", "lampe", "erde", "batterie", "klemme", "kondensator", "generator"};
    for (int i = 0; i < 100000; ++i) {
        DrawingElement e;
        e.page = 1 + i % 99;
        e.x1 = pick(0, 870);
        e.y1 = pick(0, 560);
        switch (i % 10) {
        case 0: case 1: case 2: case 3: case 4:
            e.kind = e.catalogName = "Linie";
            e.formOrText = "gerade";
            e.styleOrFont = "Linie";
            e.snapStep = "10";
            e.x2 = pick(0, 880);
            e.y2 = e.y1;
            break;
        case 5:
            e.kind = e.catalogName = "Rechteck";
            e.formOrText = "gerade";
            e.styleOrFont = "PunktPunkt";
            e.snapStep = "10";
            e.x2 = pick(0, 880);
            e.y2 = pick(0, 574);
            break;
        case 6:
            e.kind = e.catalogName = "Punkt";
            break;
        case 7:
            e.kind = e.catalogName = "Text";
            e.formOrText = "K" + std::to_string(i);
            e.styleOrFont = "DejaVu Sans";
            e.sizeOrLibrary = "10";
            e.snapStep = "5";
            break;
        default:
            e.kind = symbols[i % 7];
            e.catalogName = e.kind;
            e.sizeOrLibrary = "original";
            break;
        }
        p.list.push_back(std::move(e));
    }
    std::stable_sort(p.list.begin(), p.list.end(), [](const DrawingElement& a, const DrawingElement& b) {
        return catalogNameLess(a.catalogName, b.catalogName);
    });
    return p;
}

void install(int current) {
    PagedProject& p = pagedProject();
    resetShell(p.folder);
    resetModel();
    resetFakeUi();
    resetCanvas();
    resetPages();
    resetUndo();
    writeTextFile(shell.preferencesFile, "\xEF\xBB\xBF\n[Fenster Text]\nSchriftart = DejaVu Sans\nSchriftgroesse = 10\n");
    activeSlot = 1;
    openProjectCount = 1;
    projectSlots[1] = {"Seiten", p.folder + "Projects/seiten.vql", "Anna", std::to_string(current), "99",
                       "01.01.2026", "01.01.2026"};
    activeList() = p.list;
    redrawPage();
}

// Median of single redraws plus median of single snapshot writes.
double renderSeconds(int n) {
    std::vector<double> t;
    for (int i = 0; i < n; ++i) {
        const double t0 = threadSeconds();
        renderPage(FallbackFont{"DejaVu Sans", 10});
        t.push_back(threadSeconds() - t0);
    }
    return medianOf(t);
}
double snapshotSeconds(int n) {
    std::vector<double> t;
    for (int i = 0; i < n; ++i) {
        const double t0 = threadSeconds();
        writeSnapshot();
        t.push_back(threadSeconds() - t0);
    }
    return medianOf(t);
}

void BM_NextPage(benchmark::State& state) {
    install(1);
    std::vector<double> t;
    for (auto _ : state) {
        if (activeRecord().currentPage == "99") activeRecord().currentPage = "1";
        const double t0 = threadSeconds();
        nextPage();
        t.push_back(threadSeconds() - t0);
    }
    const double next = medianOf(t), render = renderSeconds(int(t.size())), snapshot = snapshotSeconds(int(t.size()));
    state.counters["next_ms"] = next * 1e3;
    state.counters["render_ms"] = render * 1e3;
    state.counters["snapshot_ms"] = snapshot * 1e3;
    state.counters["ratio_to_render_and_snapshot"] = next / (render + snapshot);
}

// One page edit per iteration on the full project, put back outside the timing.
template <typename Edit>
void pageEdit(benchmark::State& state, Edit&& edit) {
    install(50);
    std::vector<double> t;
    for (auto _ : state) {
        activeList() = pagedProject().list;
        activeRecord().pageCount = "99";
        activeRecord().currentPage = "50";
        resetUndo();
        const double t0 = threadSeconds();
        edit();
        t.push_back(threadSeconds() - t0);
    }
    const double took = medianOf(t), snapshot = snapshotSeconds(int(t.size()));
    state.counters["edit_ms"] = took * 1e3;
    state.counters["snapshot_ms"] = snapshot * 1e3;
    state.counters["ratio_to_snapshot"] = took / snapshot;
}

void BM_DeletePage(benchmark::State& state) {
    pageEdit(state, [] { deletePage(); });  // the question is answered Yes
}

void BM_AddPageAtBeginning(benchmark::State& state) {
    pageEdit(state, [] {
        activeRecord().pageCount = "98";  // room for one more
        openNewPageWindow();
        newPageWindow.place = NewPagePlace::Beginning;
        newPageOk();
    });
}

BENCHMARK(BM_NextPage)->Unit(benchmark::kMillisecond)->Iterations(benchRepeat(30));
BENCHMARK(BM_DeletePage)->Unit(benchmark::kMillisecond)->Iterations(benchRepeat(15));
BENCHMARK(BM_AddPageAtBeginning)->Unit(benchmark::kMillisecond)->Iterations(benchRepeat(15));

}  // namespace
