// Saving a symbol of 8 variants (26 files) the way the symbol editor does,
// all at once in a hidden work folder renamed into place, against writing
// the same bytes plainly into a folder, both measured in the same
// iterations: once as they stand and once with every file forced to disk as
// the save forces it. A new name and the replacement of a taken one.
#include <benchmark/benchmark.h>

#include "base/atomic_file.h"
#include "render/symbol_build.h"
#include "render/symbol_drawing.h"
#include "test_env.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// The shipped rotary switch: 8 variants of a 6 x 6 box.
const std::vector<SymbolFile>& eightVariants() {
    static const std::vector<SymbolFile> files = [] {
        const std::string kind = "drehschalter";
        const std::string text = readTextFile(VQ_PROGRAM_DIR "/Objects/original/" + kind + "/" + kind + ".sym");
        SymbolDrawing d;
        if (!readSymbolDrawing(text, d) || d.variants != 8) std::abort();
        return symbolFileSet(d, kind, writeSymbolDrawing(d), 0xFF0000);
    }();
    return files;
}

void writePlainly(const std::string& folder, const std::vector<SymbolFile>& files, bool sync) {
    ::mkdir(folder.c_str(), 0777);
    for (const SymbolFile& f : files) {
        FILE* out = std::fopen((folder + "/" + f.name).c_str(), "wb");
        if (!out) std::abort();
        std::fwrite(f.bytes.data(), 1, f.bytes.size(), out);
        if (sync) {
            std::fflush(out);
            ::fsync(fileno(out));
        }
        std::fclose(out);
    }
}

// A library folder as large as the shipped one, which every save sweeps.
std::string libraryLikeTheShipped() {
    const std::string library = makeTempFolder();
    for (int k = 0; k < 150; ++k) ::mkdir((library + "symbol" + std::to_string(k)).c_str(), 0777);
    return library;
}

void saveSymbol(benchmark::State& state, bool replace) {
    const std::vector<SymbolFile>& files = eightVariants();
    const std::string library = libraryLikeTheShipped();
    double save = 0, plain = 0, plainSynced = 0;
    size_t bytes = 0;
    for (const SymbolFile& f : files) bytes += f.bytes.size();
    int n = 0;
    for (auto _ : state) {
        const std::string name = replace ? std::string("neu") : "neu" + std::to_string(n++);
        // A new symbol is a new folder plainly too; a replaced one, its files
        // written over.
        const std::string plainFolder = library + (replace ? std::string("plain") : "plain" + std::to_string(n));
        Clock::time_point t0 = Clock::now();
        writePlainly(plainFolder, files, false);
        plain += secondsSince(t0);
        if (!replace) removeTree(plainFolder);

        t0 = Clock::now();
        writePlainly(plainFolder, files, true);
        plainSynced += secondsSince(t0);
        if (!replace) removeTree(plainFolder);

        t0 = Clock::now();
        const FileFailure failure = saveSymbolFolder(library, name, files, replace);
        const double t = secondsSince(t0);
        save += t;
        state.SetIterationTime(t);
        if (failure.failed()) state.SkipWithError(failure.file.c_str());
        if (!replace) removeTree(library + name);  // outside the times taken
    }
    removeTree(library);
    const double k = double(state.iterations());
    state.counters["save_ms"] = 1e3 * save / k;
    state.counters["plain_ms"] = 1e3 * plain / k;
    state.counters["plain_synced_ms"] = 1e3 * plainSynced / k;
    state.counters["ratio"] = save / plainSynced;
    state.counters["ratio_unsynced"] = save / plain;
    state.counters["files"] = double(files.size());
    state.counters["kB"] = double(bytes) / 1e3;
}

void BM_SaveNewSymbol(benchmark::State& state) { saveSymbol(state, false); }
void BM_ReplaceSymbol(benchmark::State& state) { saveSymbol(state, true); }
BENCHMARK(BM_SaveNewSymbol)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);
BENCHMARK(BM_ReplaceSymbol)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);

}  // namespace
