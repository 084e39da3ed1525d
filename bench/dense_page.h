// The dense page the benchmarks draw on: built once per run in a copy of the
// program folder, shown as page 1 of an open project, and drawn once.
#pragma once
#include "base/shell.h"
#include "fake_ui.h"
#include "model/model.h"
#include "render/renderer.h"
#include "test_env.h"

#include <algorithm>
#include <cstdlib>
#include <chrono>
#include <random>
#include <thread>
#include <string>

struct DensePage {
    std::string folder;
    size_t elementCount = 0;
    ElementList elements;  // as built, shuffled
};

// Puts the dense page back as the shown page of slot 1: other benchmarks (a
// whole start-up, say) reset the shell and the model in between.
inline void installDensePage(const DensePage& page) {
    resetShell(page.folder);
    resetModel();
    resetFakeUi();
    activeSlot = 1;
    openProjectCount = 1;
    projectSlots[1].name = "Bench";
    projectSlots[1].currentPage = "1";
    projectSlots[1].pageCount = "2";
    activeList() = page.elements;
}

// About 5,000 lines, rectangles and points, 200 horizontal and 50 vertical
// texts and 300 symbols of 10 kinds, spread over the page; a few elements of
// another page that the redraw skips.
inline DensePage& densePage() {
    static DensePage page;
    if (!page.folder.empty()) {
        installDensePage(page);
        renderPage(FallbackFont{});
        return page;
    }
    page.folder = copyProgramFolder();
    std::atexit([] { removeTree(page.folder); });  // registered after `page`, so run before it goes
    // The keep of symbol files reads a file again at each use until it is
    // older than the file system's time step; a user meets the library long
    // after it was installed, so the copy is left to age past that first.
    std::this_thread::sleep_for(std::chrono::milliseconds(2100));
    installDensePage(page);
    writeTextFile(shell.preferencesFile, "\xEF\xBB\xBF\n[Fenster Text]\nSchriftart = DejaVu Sans\nSchriftgroesse = 10\n");

    std::mt19937 rng(12345);
    auto coord = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const char* styles[] = {"Linie", "PunktPunkt", "PunktStrich", "StrichStrich"};
    const char* symbols[] = {"diode", "lampe", "erde", "batterie", "klemme",
                             "antenne", "buchse", "klingel", "kondensator", "generator"};
    ElementList& list = activeList();
    auto add = [&](DrawingElement e) { list.push_back(std::move(e)); };
    for (int i = 0; i < 5000; ++i) {
        DrawingElement e;
        e.page = 1;
        int x = coord(0, 870), y = coord(0, 565);
        switch (i % 5) {
        case 0: case 1:  // axis lines
            e.kind = e.catalogName = "Linie";
            e.formOrText = "gerade";
            e.styleOrFont = styles[i % 4];
            e.x1 = x; e.y1 = y;
            if (i % 2) { e.x2 = coord(0, 880); e.y2 = y; } else { e.x2 = x; e.y2 = coord(0, 574); }
            break;
        case 2:  // any-angle lines
            e.kind = e.catalogName = "Linie";
            e.formOrText = "schraeg";
            e.styleOrFont = styles[(i / 5) % 4];
            e.x1 = x; e.y1 = y; e.x2 = coord(0, 880); e.y2 = coord(0, 574);
            break;
        case 3:
            e.kind = e.catalogName = "Rechteck";
            e.formOrText = "gerade";
            e.styleOrFont = styles[(i / 5) % 4];
            e.x1 = x; e.y1 = y; e.x2 = coord(0, 880); e.y2 = coord(0, 574);
            break;
        default:
            e.kind = e.catalogName = "Punkt";
            e.x1 = x; e.y1 = y;
            break;
        }
        add(e);
    }
    for (int i = 0; i < 250; ++i) {
        DrawingElement e;
        e.page = 1;
        e.kind = e.catalogName = "Text";
        e.variant = i < 200 ? 1 : 2;
        e.x1 = coord(0, 800);
        e.y1 = coord(0, 540);
        e.formOrText = "K" + std::to_string(i) + " Schalter " + std::to_string(i * 7);
        e.styleOrFont = i % 3 ? "DejaVu Sans" : "Liberation Sans";
        e.sizeOrLibrary = std::to_string(8 + i % 8);
        add(e);
    }
    for (int i = 0; i < 300; ++i) {
        DrawingElement e;
        e.page = 1;
        e.kind = symbols[i % 10];
        e.catalogName = e.kind;
        e.variant = 1 + (i / 10) % 2;
        e.x1 = coord(0, 840);
        e.y1 = coord(0, 540);
        e.sizeOrLibrary = i % 2 ? "original" : "";
        add(e);
    }
    for (int i = 0; i < 50; ++i) {  // another page: skipped
        DrawingElement e;
        e.page = 2;
        e.kind = e.catalogName = "Punkt";
        e.x1 = i;
        add(e);
    }
    std::shuffle(list.begin(), list.end(), rng);
    page.elementCount = list.size() - 50;
    page.elements = list;
    renderPage(FallbackFont{});  // first redraw also loads fonts and fills the caches
    return page;
}
