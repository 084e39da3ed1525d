// Opening and saving a full project (99 pages, 100,000 elements, 1.3 million
// lines), each against the plain floor measured in the same iterations:
// reading the file line by line and discarding the lines, and writing the
// same bytes with one fwrite. Also one undo snapshot write against the same floor.
#include <benchmark/benchmark.h>

#include "quick.h"

#include "model/model.h"
#include "project/edits.h"
#include "base/events.h"
#include "base/shell.h"
#include "project/projectfile.h"
#include "project/recovery.h"
#include "project/undo.h"
#include "test_env.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

struct BigProject {
    std::string folder;
    std::string path;
    ProjectRecord record;
    ElementList list;
    std::string bytes;
};

// A plausible drawing: mostly lines, then symbols, texts, rectangles and
// points, spread over 99 pages in catalogue order.
BigProject& bigProject() {
    static BigProject p;
    if (!p.folder.empty()) return p;
    p.folder = makeTempFolder();
    std::atexit([] { removeTree(bigProject().folder); });
    p.path = p.folder + "Grossanlage.vql";
    p.record = {"Grossanlage", p.path, "M. Ohm", "1", "99", "05.03.2009", "06.03.2009"};

    std::mt19937 rng(4711);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const char* styles[] = {"Linie", "PunktPunkt", "PunktStrich", "StrichStrich"};
    const char* steps[] = {"1", "2", "5", "10"};
    struct Symbol { const char* catalogName; const char* kind; };
    const Symbol symbols[] = {{"Widerstand", "widerstand"}, {"Kondensator", "kondensator"},
                              {"Diode", "diode"}, {"Lampe", "lampe"}, {"Schalter Schliesser", "schliesser"},
                              {"Erde", "erde"}, {"Sicherung", "sicherung"}, {"Motor Drehstrom", "motor3"}};
    const char* texts[] = {"R1", "230 V", "Hauptschalter Q1", "L1", "N", "PE", "-X1:3", "Steuerstromkreis 24 V DC"};
    p.list.reserve(100000);
    for (int i = 0; i < 100000; ++i) {
        DrawingElement e;
        e.page = 1 + i % 99;
        e.number = 1 + i / 99;
        e.x1 = pick(0, 880);
        e.y1 = pick(0, 574);
        int r = i % 20;
        if (r < 10) {
            e.catalogName = e.kind = "Linie";
            e.formOrText = r < 8 ? "gerade" : "schraeg";
            e.styleOrFont = styles[i % 4];
            e.snapStep = steps[i % 4];
            e.x2 = pick(0, 880);
            e.y2 = pick(0, 574);
        } else if (r < 15) {
            const Symbol& s = symbols[i % 8];
            e.catalogName = s.catalogName;
            e.kind = s.kind;
            e.variant = pick(1, 4);
            e.sizeOrLibrary = "original";
        } else if (r < 17) {
            e.catalogName = e.kind = "Text";
            e.variant = pick(1, 2);
            e.snapStep = "5";
            e.formOrText = texts[i % 8];
            e.styleOrFont = "DejaVu Sans";
            e.sizeOrLibrary = "10";
        } else if (r < 19) {
            e.catalogName = e.kind = "Rechteck";
            e.formOrText = "gerade";
            e.styleOrFont = styles[i % 4];
            e.snapStep = "10";
            e.x2 = pick(0, 880);
            e.y2 = pick(0, 574);
        } else {
            e.catalogName = "Punkt";
            e.kind = "Punkt";
            e.snapStep = "10";
        }
        p.list.push_back(std::move(e));
    }
    writeProjectFile(p.path, p.record, p.list);
    p.bytes = readTextFile(p.path);
    return p;
}

void discardLines(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) std::abort();
    char* line = nullptr;
    size_t capacity = 0;
    ssize_t n;
    size_t count = 0;
    while ((n = ::getline(&line, &capacity, f)) >= 0) ++count;
    std::free(line);
    std::fclose(f);
    benchmark::DoNotOptimize(count);
}

void writePlainly(const std::string& path, const std::string& bytes, bool sync) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) std::abort();
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    if (sync) {
        std::fflush(f);
        ::fsync(fileno(f));
    }
    std::fclose(f);
}

void BM_OpenProject(benchmark::State& state) {
    BigProject& p = bigProject();
    const std::vector<std::string> libraries = {"original"};
    double open = 0, floor = 0;
    for (auto _ : state) {
        Clock::time_point t0 = Clock::now();
        discardLines(p.path);
        floor += secondsSince(t0);

        ProjectRecord record;
        ElementList list;
        // As the loader does it: one read, the check and the loading pass on the same bytes.
        t0 = Clock::now();
        ProjectBytes bytes;
        if (!loadProjectBytes(p.path, bytes)) state.SkipWithError("unreadable");
        ReportText rejection;
        if (checkProjectBytes(bytes.view(), libraries, rejection) != ProjectCheck::Accepted) state.SkipWithError("rejected");
        readProjectBytes(bytes.view(), p.path, record, list);
        double t = secondsSince(t0);
        open += t;
        state.SetIterationTime(t);
        if (list.size() != p.list.size()) state.SkipWithError("element count");
    }
    double n = double(state.iterations());
    state.counters["open_ms"] = 1e3 * open / n;
    state.counters["lines_ms"] = 1e3 * floor / n;
    state.counters["ratio"] = open / floor;
    state.counters["MB"] = double(p.bytes.size()) / 1e6;
}
BENCHMARK(BM_OpenProject)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(benchRepeat(20));

// Saving goes through a temporary file and fsync before the rename, so a
// crash never leaves half a project; the plain floor does neither. The
// counters separate building the bytes from the durable write.
void BM_SaveProject(benchmark::State& state) {
    BigProject& p = bigProject();
    const std::string plainPath = p.folder + "plain.vql";
    const std::string savePath = p.folder + "saved.vql";
    double save = 0, floor = 0, floorSynced = 0, build = 0;
    for (auto _ : state) {
        Clock::time_point t0 = Clock::now();
        writePlainly(plainPath, p.bytes, false);
        floor += secondsSince(t0);

        t0 = Clock::now();
        writePlainly(plainPath, p.bytes, true);
        floorSynced += secondsSince(t0);

        t0 = Clock::now();
        // The element blocks, nearly all of the file's bytes, formatted in memory.
        std::string bytes;
        for (const DrawingElement& e : p.list) writeElementBlock(bytes, e);
        build += secondsSince(t0);
        benchmark::DoNotOptimize(bytes.data());

        // As a save does it: one stat of the target for a change made
        // elsewhere, then the write, which hands back the file's new stamp.
        t0 = Clock::now();
        const FileStamp found = fileStampOf(savePath);
        benchmark::DoNotOptimize(&found);
        FileStamp written;
        bool ok = writeProjectFile(savePath, p.record, p.list, &written);
        double t = secondsSince(t0);
        save += t;
        state.SetIterationTime(t);
        if (!ok) state.SkipWithError("write failed");
    }
    double n = double(state.iterations());
    state.counters["save_ms"] = 1e3 * save / n;
    state.counters["fwrite_ms"] = 1e3 * floor / n;
    state.counters["ratio"] = save / floor;
    state.counters["fwrite_fsync_ms"] = 1e3 * floorSynced / n;
    state.counters["ratio_synced"] = save / floorSynced;
    state.counters["build_ms"] = 1e3 * build / n;
}
BENCHMARK(BM_SaveProject)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(benchRepeat(20));

// One undo snapshot of the big project, as every edit writes it, against
// writing the same bytes plainly in the same iterations; and the same
// snapshot with the check crash recovery takes of it while it is written
// (the two in turns, so that neither always comes first).
void BM_SnapshotWrite(benchmark::State& state) {
    BigProject& p = bigProject();
    const std::string rescent = p.folder + "Rescent/";
    ::mkdir(rescent.c_str(), 0755);
    int number = 0;
    double snapshot = 0, floor = 0, checked = 0;
    for (auto _ : state) {
        const std::string target = rescent + std::to_string(++number % 8) + ".vql";
        const std::string checkedTarget = rescent + "c" + std::to_string(number % 8) + ".vql";
        Clock::time_point t0 = Clock::now();
        writePlainly(rescent + "plain.vql", p.bytes, false);
        floor += secondsSince(t0);

        bool ok = true;
        double t = 0;
        for (int turn = 0; turn < 2; ++turn) {
            t0 = Clock::now();
            if ((turn + number) % 2 == 0) {
                ok = writeSnapshotFile(target, p.record, p.list) && ok;
                t = secondsSince(t0);
                snapshot += t;
            } else {
                ByteCheck check;
                ok = writeSnapshotFile(checkedTarget, p.record, p.list, &check) && ok;
                checked += secondsSince(t0);
                benchmark::DoNotOptimize(&check);
            }
        }
        state.SetIterationTime(t);
        if (!ok) state.SkipWithError("write failed");
    }
    double n = double(state.iterations());
    state.counters["snapshot_ms"] = 1e3 * snapshot / n;
    state.counters["fwrite_ms"] = 1e3 * floor / n;
    state.counters["ratio"] = snapshot / floor;
    state.counters["checked_ms"] = 1e3 * checked / n;
    state.counters["ratio_checked"] = checked / snapshot;
}
BENCHMARK(BM_SnapshotWrite)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(benchRepeat(20));

// What an edit of the big project costs on disk with crash recovery kept up
// to date (the snapshot and the session record it names), against the bare
// snapshot write of the same state in the same iterations.
void BM_EditWithRecovery(benchmark::State& state) {
    BigProject& p = bigProject();
    const std::string rescent = p.folder + "Rescent/";
    ::mkdir(rescent.c_str(), 0755);
    shell.snapshotFolder = rescent;
    resetModel();
    resetRecovery();
    undoState = UndoState{};
    clearListeners();
    listen(CoreEvent::ProjectModified, refreshSessionRecord);
    projectSlots[1] = p.record;
    elementLists[1] = p.list;
    activeSlot = 1;
    openProjectCount = 1;
    double edit = 0, snapshot = 0;
    for (auto _ : state) {
        Clock::time_point t0 = Clock::now();
        // A file of its own each time, as each edit's snapshot is.
        bool ok = writeSnapshotFile(rescent + "bare" + std::to_string(undoState.undoCount) + ".vql", p.record, p.list);
        snapshot += secondsSince(t0);

        // Arg 1: every edit is the first after a save, which also writes the
        // record anew (the save has removed it); arg 0: the project is
        // modified already and the record only names the newer snapshot.
        modifiedFlags[1] = state.range(0) == 1 ? 0 : 1;
        refreshSessionRecord();
        t0 = Clock::now();
        recordUndoSnapshot();
        markModified();
        double t = secondsSince(t0);
        edit += t;
        state.SetIterationTime(t);
        if (!ok || recovery.written.empty()) state.SkipWithError("write failed");
    }
    double n = double(state.iterations());
    state.counters["edit_ms"] = 1e3 * edit / n;
    state.counters["snapshot_ms"] = 1e3 * snapshot / n;
    state.counters["ratio"] = edit / snapshot;
    endSession();
    undoState = UndoState{};
    clearListeners();
    resetModel();
}
// The record alone, as each edit rewrites it: the part of an edit's cost
// that crash recovery adds.
void BM_SessionRecordWrite(benchmark::State& state) {
    const std::string folder = makeTempFolder();
    shell.snapshotFolder = folder;
    resetModel();
    resetRecovery();
    projectSlots[1] = {"Grossanlage", folder + "Grossanlage.vql", "M. Ohm", "1", "99", "05.03.2009", "06.03.2009"};
    modifiedFlags[1] = 1;
    activeSlot = 1;
    openProjectCount = 1;
    int number = 0;
    // A check as a state of the big project's size has one.
    const ByteCheck check = byteCheckOf(std::string(5500000, 'x'));
    for (auto _ : state) noteActiveState(++number, check);
    if (recovery.written.empty()) state.SkipWithError("write failed");
    endSession();
    resetModel();
    removeTree(folder);
}
BENCHMARK(BM_SessionRecordWrite)->Unit(benchmark::kMicrosecond);

BENCHMARK(BM_EditWithRecovery)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(benchRepeat(20));

}  // namespace
