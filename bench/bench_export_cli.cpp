// The command-line export of a 99-page project of 100,000 elements to PNG,
// on one process and on every core, against exporting one page alone times
// 99 (the same program started once per page would pay that). Each run is a
// real start of the built vorquill-export in a copy of the program folder.
#include <benchmark/benchmark.h>

#include "quick.h"

#include "base/shell.h"
#include "model/model.h"
#include "project/projectfile.h"
#include "test_env.h"

#include <glib.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

// The project's folder, a copy of the program folder, and the path of the project file written
// into it; both stay empty until cliProject first builds them.
struct CliProject {
    std::string folder;
    std::string path;
};

// Builds the project once per process and returns that same one on every later call, with an empty
// folder marking it unbuilt. The folder is removed at exit. The fixed seed 7 gives the same
// 100,000 elements on each run, element i on page 1 + i % 99, so each page gets about 1,010.
CliProject& cliProject() {
    static CliProject p;
    if (!p.folder.empty()) return p;
    p.folder = copyProgramFolder();
    std::atexit([] { removeTree(cliProject().folder); });
    p.path = p.folder + "Projects/grossanlage.vql";
    std::mt19937 rng(7);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const char* symbols[] = {"diode", "lampe", "erde", "batterie", "klemme", "kondensator", "generator"};
    ElementList list;
    for (int i = 0; i < 100000; ++i) {
        DrawingElement e;
        e.page = 1 + i % 99;
        e.x1 = pick(0, 870);
        e.y1 = pick(0, 560);
        // i % 10 picks the kind: five in ten are horizontal lines (y2 = y1), then one rectangle,
        // one point and one text, and two symbols cycled through the seven names by i % 7.
        switch (i % 10) {
        case 0: case 1: case 2: case 3: case 4:
            e.kind = e.catalogName = "Linie";
            e.formOrText = "gerade";
            // A nonzero i % 3 gives a solid line, so two of every three lines are solid.
            e.styleOrFont = i % 3 ? "Linie" : "PunktStrich";
            e.snapStep = "10";
            e.x2 = pick(0, 880);
            e.y2 = e.y1;
            break;
        case 5:
            e.kind = e.catalogName = "Rechteck";
            e.formOrText = "gerade";
            e.styleOrFont = "Linie";
            e.x2 = pick(0, 880);
            e.y2 = pick(0, 574);
            break;
        case 6: e.kind = e.catalogName = "Punkt"; break;
        case 7:
            e.kind = e.catalogName = "Text";
            e.formOrText = "K" + std::to_string(i);
            e.styleOrFont = "DejaVu Sans";
            e.sizeOrLibrary = "10";
            break;
        default:
            e.kind = e.catalogName = symbols[i % 7];
            e.sizeOrLibrary = "original";
            break;
        }
        list.push_back(std::move(e));
    }
    const ProjectRecord record{"Grossanlage", p.path, "M. Ohm", "1", "99", "05.03.2009", "06.03.2009"};
    writeProjectFile(p.path, record, list);
    return p;
}

// Starts the exporter once with the given arguments, writing into bench_out, and returns the wall
// seconds. It returns -1 when the exit status is not zero, and also when the spawn itself fails
// and status keeps its -1. The output folder is removed either way, so each start writes into an
// empty one.
double runCli(const std::vector<std::string>& args) {
    CliProject& p = cliProject();
    std::vector<std::string> argv = {p.folder + "vorquill-export"};
    argv.insert(argv.end(), args.begin(), args.end());
    argv.push_back("--out");
    argv.push_back(p.folder + "bench_out");
    argv.push_back(p.path);
    std::vector<gchar*> cargv;
    // Each pointer points into a string in argv, which outlives the spawn, and the list ends with
    // the null pointer the spawn needs.
    for (std::string& a : argv) cargv.push_back(a.data());
    cargv.push_back(nullptr);
    const auto t0 = std::chrono::steady_clock::now();
    gint status = -1;
    g_spawn_sync("/", cargv.data(), nullptr, G_SPAWN_DEFAULT, nullptr, nullptr, nullptr, nullptr, &status, nullptr);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    removeTree(p.folder + "bench_out");
    return status == 0 ? seconds : -1;
}

void BM_CliExport99PagesPng(benchmark::State& state) {
    // Arg 0 stands for the number of online processors, so that run uses every core, while Arg 1
    // uses one.
    const std::string jobs = std::to_string(state.range(0) ? state.range(0) : sysconf(_SC_NPROCESSORS_ONLN));
    double whole = 0;
    // Only the last iteration's time is kept.
    for (auto _ : state) whole = runCli({"--format", "png", "-j", jobs});
    // One page alone, from the middle of the project, as a separate start.
    double single = 1e30;
    // The best of the single-page starts serves as the floor.
    for (int i = 0; i < benchRepeat(3); ++i) single = std::min(single, runCli({"--format", "png", "--pages", "50"}));
    // If either run failed, no counters are set.
    if (whole < 0 || single < 0) {
        state.SkipWithError("vorquill-export failed");
        return;
    }
    state.counters["jobs"] = std::stod(jobs);
    state.counters["whole_s"] = whole;
    state.counters["per_page_ms"] = whole / 99 * 1e3;
    state.counters["single_page_ms"] = single * 1e3;
    // A ratio below 1 means one export beats 99 separate starts; for example, whole 20 s and
    // single 0.5 s give 20 / (99 × 0.5) ≈ 0.40.
    state.counters["ratio_to_99_single_pages"] = whole / (99 * single);
}
BENCHMARK(BM_CliExport99PagesPng)->Arg(1)->Arg(0)->Iterations(benchRepeat(1))->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
