// Export of the dense page to each format, against the floor of the same run:
// encoding the same 910 x 641 sheet alone with the same library settings
// (libpng level 9 unfiltered, libjpeg quality 100, a plain BMP file write).
// Then a whole project of 99 pages and 100,000 elements. The parts of one
// page's export are timed on their own to show where the time goes.
#include <benchmark/benchmark.h>

#include "quick.h"

#include "base/atomic_file.h"
#include "base/shell.h"
#include "dense_page.h"
#include "fake_ui.h"
#include "model/model.h"
#include "project/export.h"
#include "project/vector_export.h"
#include "realistic_page.h"
#include "render/encoders.h"
#include "render/raster.h"
#include "render/renderer.h"
#include "render/sheet.h"
#include "settings/preferences.h"
#include "test_env.h"

#include <cairo-pdf.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>

namespace {

// CPU time of this thread (the machine is shared; file writes are counted as
// the system time they cost), and the wall clock beside it.
double threadSeconds() {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}
double wallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

struct Seconds {
    double cpu = 1e30, wall = 1e30;
};

// The best of several runs of `work`, `tidy` run after each one, untimed.
template <typename Work, typename Tidy>
Seconds best(int runs, Work&& work, Tidy&& tidy) {
    Seconds b;
    for (int i = 0; i < runs; ++i) {
        const double c = threadSeconds(), w = wallSeconds();
        work();
        b.cpu = std::min(b.cpu, threadSeconds() - c);
        b.wall = std::min(b.wall, wallSeconds() - w);
        tidy();
    }
    return b;
}
template <typename Work>
Seconds best(int runs, Work&& work) {
    return best(runs, work, [] {});
}

void setFormat(const std::string& value) {
    PreferencesFile pf;
    openPreferences(pf);
    selectGroup(pf, "Projekt");
    writeText(pf, "Ausgabeformat", value);
    closePreferences(pf);
}

// The dense page as the one page of a project stored as Bench.vql.
void installDenseProject() {
    densePage();
    projectSlots[1].path = shell.projectsFolder + "Bench.vql";
    projectSlots[1].pageCount = "1";
    projectSlots[1].drafter = "Anna";
    projectSlots[1].createdDate = projectSlots[1].openedDate = "01.02.2025";
}

void removeExport() { removeTree(shell.finishedFolder + "Bench_1"); }

// The dense page's sheet, as the export makes it.
Raster denseSheet() {
    Raster page, sheet;
    FileFailure unreadable;
    loadBlankExportPage(page);
    renderExportPage(groupExportPages(1), 1, page, FallbackFont{}, unreadable);
    composeSheet(page, TitleBlock{"Projekt: Bench", "Gezeichnet von: Anna", "Angelegt: 01.02.2025",
                                  "Seite 1 von 1"}, loadTitleFont(), sheet);
    return sheet;
}

// One encoding of `sheet` alone, as the floor of an export to `format`.
void encodeAlone(const std::string& format, const Raster& sheet, const std::string& bmpPath) {
    std::string bytes;
    if (format == "png") {
        encodePng(sheet, bytes);
    } else if (format == "jpg") {
        encodeJpeg(sheet, 100, bytes);
    } else {  // a plain write: encoded and written straight to its file
        encodeBmp(sheet, bytes);
        FILE* f = std::fopen(bmpPath.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    benchmark::DoNotOptimize(bytes.data());
}

void BM_ExportDensePage(benchmark::State& state, std::string format) {
    installDenseProject();
    setFormat(format);
    auto exportOnce = [] {
        fakeUi.messages.clear();
        exportProject();
    };
    for (auto _ : state) {
        exportOnce();
        state.PauseTiming();
        removeExport();
        state.ResumeTiming();
    }
    const Seconds whole = best(benchRepeat(10), exportOnce, removeExport);

    const Raster sheet = denseSheet();
    const std::string bmpPath = shell.finishedFolder + "floor.bmp";
    const Seconds floor = best(benchRepeat(10), [&] { encodeAlone(format, sheet, bmpPath); });
    std::remove(bmpPath.c_str());

    // The parts of one page's export.
    Raster page, composed;
    FileFailure unreadable;
    std::string bytes;
    const Seconds render = best(benchRepeat(10), [&] {
        loadBlankExportPage(page);
        renderExportPage(groupExportPages(1), 1, page, FallbackFont{}, unreadable);
    });
    const TextFont font = loadTitleFont();
    const Seconds compose = best(benchRepeat(10), [&] {
        composeSheet(page, TitleBlock{"Projekt: Bench", "Gezeichnet von: Anna", "Angelegt: 01.02.2025",
                                      "Seite 1 von 1"}, font, composed);
    });
    const Seconds encode = best(benchRepeat(10), [&] {
        if (format == "png") encodePng(composed, bytes);
        else if (format == "jpg") encodeJpeg(composed, 100, bytes);
        else encodeBmp(composed, bytes);
    });
    const std::string target = shell.finishedFolder + "part" + "." + format;
    const Seconds write = best(benchRepeat(10), [&] {
        writeFileAtomically(target, [&](const ByteSink& sink) { return sink(bytes.data(), bytes.size()); }, false);
    });
    std::remove(target.c_str());

    state.counters["export_ms"] = whole.cpu * 1e3;
    state.counters["export_wall_ms"] = whole.wall * 1e3;
    state.counters["floor_ms"] = floor.cpu * 1e3;
    state.counters["ratio_to_floor"] = whole.cpu / floor.cpu;
    state.counters["render_ms"] = render.cpu * 1e3;
    state.counters["compose_ms"] = compose.cpu * 1e3;
    state.counters["encode_ms"] = encode.cpu * 1e3;
    state.counters["write_ms"] = write.cpu * 1e3;
    state.counters["file_kb"] = double(bytes.size()) / 1024.0;
}
BENCHMARK_CAPTURE(BM_ExportDensePage, bmp, std::string("bmp"))->Unit(benchmark::kMillisecond)->Iterations(benchRepeat(5));
BENCHMARK_CAPTURE(BM_ExportDensePage, png, std::string("png"))->Unit(benchmark::kMillisecond)->Iterations(benchRepeat(5));
BENCHMARK_CAPTURE(BM_ExportDensePage, jpg, std::string("jpg"))->Unit(benchmark::kMillisecond)->Iterations(benchRepeat(5));

// The two pages of a star-delta starter, as a drafter's project: the whole
// export per page, and the encoding of its sheets alone, in the same run.
void BM_ExportRealisticProject(benchmark::State& state, std::string format) {
    installDenseProject();
    installRealisticProject(1);
    setFormat(format);
    auto exportOnce = [] {
        fakeUi.messages.clear();
        exportProject();
    };
    for (auto _ : state) {
        exportOnce();
        state.PauseTiming();
        removeExport();
        state.ResumeTiming();
    }
    const Seconds whole = best(benchRepeat(10), exportOnce, removeExport);
    Raster page, sheet;
    FileFailure unreadable;
    const TextFont font = loadTitleFont();
    const ExportPages pages = groupExportPages(2);
    double encodeCpu = 0, bytes = 0;
    for (int p = 1; p <= 2; ++p) {
        loadBlankExportPage(page);
        renderExportPage(pages, p, page, FallbackFont{}, unreadable);
        composeSheet(page, TitleBlock{"Projekt: Bench", "Gezeichnet von: Anna", "Angelegt: 01.02.2025",
                                      "Seite " + std::to_string(p) + " von 2"}, font, sheet);
        std::string encoded;
        encodeCpu += best(benchRepeat(10), [&] {
            if (format == "png") encodePng(sheet, encoded);
            else if (format == "jpg") encodeJpeg(sheet, 100, encoded);
            else encodeBmp(sheet, encoded);
        }).cpu;
        bytes += double(encoded.size());
    }
    state.counters["elements"] = double(activeList().size());
    state.counters["ms_per_page"] = whole.cpu * 1e3 / 2;
    state.counters["wall_ms_per_page"] = whole.wall * 1e3 / 2;
    state.counters["encode_ms_per_page"] = encodeCpu * 1e3 / 2;
    state.counters["file_kb_per_page"] = bytes / 2 / 1024.0;
}
BENCHMARK_CAPTURE(BM_ExportRealisticProject, bmp, std::string("bmp"))->Unit(benchmark::kMillisecond)->Iterations(benchRepeat(5));
BENCHMARK_CAPTURE(BM_ExportRealisticProject, png, std::string("png"))->Unit(benchmark::kMillisecond)->Iterations(benchRepeat(5));
BENCHMARK_CAPTURE(BM_ExportRealisticProject, jpg, std::string("jpg"))->Unit(benchmark::kMillisecond)->Iterations(benchRepeat(5));

// 100,000 elements over 99 pages: the dense page's elements dealt out in
// turn, about 1,010 of every kind's share to a page.
void installBigProject() {
    const ElementList dense = densePage().elements;
    ElementList big;
    big.reserve(100000);
    for (size_t i = 0; i < 100000; ++i) {
        DrawingElement e = dense[i % dense.size()];
        e.page = int32_t(1 + i % 99);
        big.push_back(std::move(e));
    }
    activeList() = std::move(big);
    projectSlots[1].path = shell.projectsFolder + "Bench.vql";
    projectSlots[1].pageCount = "99";
    projectSlots[1].currentPage = "1";
}

void BM_Export99Pages(benchmark::State& state, std::string format) {
    installBigProject();
    setFormat(format);
    Seconds whole;
    for (auto _ : state) {
        fakeUi.messages.clear();
        const double c = threadSeconds(), w = wallSeconds();
        exportProject();
        whole.cpu = std::min(whole.cpu, threadSeconds() - c);
        whole.wall = std::min(whole.wall, wallSeconds() - w);
        state.PauseTiming();
        removeExport();
        state.ResumeTiming();
    }
    // The floor: each page's sheet encoded alone (the sheets made untimed).
    Raster page, sheet;
    FileFailure unreadable;
    const TextFont font = loadTitleFont();
    const std::string bmpPath = shell.finishedFolder + "floor.bmp";
    Seconds floor{0, 0};
    const ExportPages pages = groupExportPages(99);
    for (int p = 1; p <= 99; ++p) {
        loadBlankExportPage(page);
        renderExportPage(pages, p, page, FallbackFont{}, unreadable);
        composeSheet(page, TitleBlock{"Projekt: Bench", "Gezeichnet von: Anna", "Angelegt: 01.02.2025",
                                      "Seite " + std::to_string(p) + " von 99"}, font, sheet);
        const Seconds one = best(benchRepeat(1), [&] { encodeAlone(format, sheet, bmpPath); });
        floor.cpu += one.cpu;
        floor.wall += one.wall;
    }
    std::remove(bmpPath.c_str());

    state.counters["export_s"] = whole.cpu;
    state.counters["export_wall_s"] = whole.wall;
    state.counters["ms_per_page"] = whole.cpu * 1e3 / 99;
    state.counters["floor_s"] = floor.cpu;
    state.counters["ratio_to_floor"] = whole.cpu / floor.cpu;
}
BENCHMARK_CAPTURE(BM_Export99Pages, bmp, std::string("bmp"))->Unit(benchmark::kSecond)->Iterations(benchRepeat(2));
BENCHMARK_CAPTURE(BM_Export99Pages, png, std::string("png"))->Unit(benchmark::kSecond)->Iterations(benchRepeat(2));
BENCHMARK_CAPTURE(BM_Export99Pages, jpg, std::string("jpg"))->Unit(benchmark::kSecond)->Iterations(benchRepeat(2));

// The vector PDF of the dense page against the picture export of the same
// page to BMP, both timed in this run: the ratio is what print quality costs.
void BM_VectorPdfDensePage(benchmark::State& state) {
    installDenseProject();
    setFormat("bmp");
    const std::string target = shell.finishedFolder + "Bench.pdf";
    auto pdfOnce = [&] { writeProjectPdf(target, Paper::A4); };
    for (auto _ : state) pdfOnce();
    const Seconds pdf = best(benchRepeat(10), pdfOnce);
    std::string bytes;
    readWholeFile(target, bytes);
    std::remove(target.c_str());
    const Seconds bmp = best(benchRepeat(10), [] {
        fakeUi.messages.clear();
        exportProject();
    }, removeExport);
    // The parts: the drawing alone (recorded, not written), and the drawing
    // with texts and symbols left out.
    const ExportPages pages = groupExportPages(1);
    const TitleBlock title{"Projekt: Bench", "Gezeichnet von: Anna", "Angelegt: 01.02.2025", "Seite 1 von 1"};
    VectorPainter painter = makeVectorPainter(FallbackFont{});
    auto recordSheet = [&](const ExportPages& which) {
        cairo_surface_t* surface = cairo_recording_surface_create(CAIRO_CONTENT_COLOR, nullptr);
        cairo_t* cr = cairo_create(surface);
        FileFailure failure;
        drawVectorSheet(cr, painter, which, 1, title, failure);
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    };
    const Seconds drawing = best(benchRepeat(10), [&] { recordSheet(pages); });
    const ElementList all = activeList();
    ElementList shapes;
    for (const DrawingElement& e : all)
        if (kindOf(e) != ElementKind::Text && kindOf(e) != ElementKind::Symbol) shapes.push_back(e);
    activeList() = shapes;
    const ExportPages shapePages = groupExportPages(1);
    const Seconds shapesOnly = best(benchRepeat(10), [&] { recordSheet(shapePages); });
    auto pdfSheet = [&](const ExportPages& which) {
        cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(
            [](void*, const unsigned char*, unsigned int) { return CAIRO_STATUS_SUCCESS; }, nullptr, 841.89, 595.28);
        cairo_t* cr = cairo_create(surface);
        FileFailure failure;
        drawVectorSheet(cr, painter, which, 1, title, failure);
        cairo_show_page(cr);
        cairo_destroy(cr);
        cairo_surface_finish(surface);
        cairo_surface_destroy(surface);
    };
    const Seconds pdfShapes = best(benchRepeat(10), [&] { pdfSheet(shapePages); });
    state.counters["pdf_shapes_ms"] = pdfShapes.cpu * 1e3;
    activeList() = all;
    state.counters["draw_ms"] = drawing.cpu * 1e3;
    state.counters["draw_shapes_ms"] = shapesOnly.cpu * 1e3;
    state.counters["pdf_ms"] = pdf.cpu * 1e3;
    state.counters["pdf_wall_ms"] = pdf.wall * 1e3;
    state.counters["bmp_export_ms"] = bmp.cpu * 1e3;
    state.counters["ratio_to_bmp"] = pdf.cpu / bmp.cpu;
    state.counters["file_kb"] = double(bytes.size()) / 1024.0;
}
BENCHMARK(BM_VectorPdfDensePage)->Unit(benchmark::kMillisecond)->Iterations(benchRepeat(5));

// 100,000 elements over 99 pages as one vector PDF, per page against the
// dense page's picture export to BMP of the same run.
void BM_VectorPdf99Pages(benchmark::State& state) {
    installDenseProject();
    setFormat("bmp");
    const Seconds bmp = best(benchRepeat(5), [] {
        fakeUi.messages.clear();
        exportProject();
    }, removeExport);
    installBigProject();
    const std::string target = shell.finishedFolder + "Bench.pdf";
    Seconds whole;
    for (auto _ : state) {
        const double c = threadSeconds(), w = wallSeconds();
        writeProjectPdf(target, Paper::A4);
        whole.cpu = std::min(whole.cpu, threadSeconds() - c);
        whole.wall = std::min(whole.wall, wallSeconds() - w);
    }
    std::string bytes;
    readWholeFile(target, bytes);
    std::remove(target.c_str());
    state.counters["pdf_s"] = whole.cpu;
    state.counters["pdf_wall_s"] = whole.wall;
    state.counters["ms_per_page"] = whole.cpu * 1e3 / 99;
    state.counters["page_ratio_to_bmp_page"] = whole.cpu / 99 / bmp.cpu;
    state.counters["file_mb"] = double(bytes.size()) / 1048576.0;
}
BENCHMARK(BM_VectorPdf99Pages)->Unit(benchmark::kSecond)->Iterations(benchRepeat(2));

}  // namespace
