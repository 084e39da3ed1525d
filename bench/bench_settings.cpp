// A new grid colour applied to the whole installed library, against reading
// and writing the same picture files plainly in the same run: every picture
// has to be read and rewritten whatever the recolouring does in between, so
// the ratio shows what decoding, painting the grid positions and encoding
// add. The rewrite on both sides is the same atomic, durable write.
// A second measure takes the whole OK of the settings dialog with a changed
// colour (preferences, the blank page, the page redraw, both catalogue
// tables and the library) against the same plain pass over the pictures; a
// third the first OK after the first run for another change, the colour
// untouched.
#include <benchmark/benchmark.h>

#include "quick.h"

#include "app/commands.h"
#include "app/settings_dialog.h"
#include "base/atomic_file.h"
#include "base/command_ids.h"
#include "canvas/symbols.h"
#include "fake_ui.h"
#include "library/catalogue.h"
#include "render/raster.h"
#include "settings/preferences.h"
#include "test_env.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Library {
    std::string folder;
    std::vector<std::string> pictures;  // every "000" and "001" picture the recolouring touches
};

Library& library() {
    static Library lib;
    if (!lib.folder.empty()) return lib;
    lib.folder = startFreshProgram();
    std::atexit([] { removeTree(library().folder); });
    for (const CatalogueEntry& e : catalogueEntries) {
        if (isBuiltInKind(e.Datei) || e.Ordner == 1) continue;
        const std::string folder = symbolFolderOf(e.Library, e.Datei);
        int32_t count = 0;
        FileFailure failed;
        if (!readVariantCount(folder + e.Datei + ".txt", count, failed)) continue;
        for (int32_t v = 1; v <= count; ++v)
            for (const char* end : {"000.bmp", "001.bmp"}) lib.pictures.push_back(folder + std::to_string(v) + end);
    }
    return lib;
}

double plainPass() {
    const auto t0 = Clock::now();
    for (const std::string& path : library().pictures) {
        std::string bytes;
        if (!readWholeFile(path, bytes) || !writeFileAtomically(path, bytes)) std::abort();
    }
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

void report(benchmark::State& state, double measured, double plain, long long rounds) {
    state.counters["pictures"] = double(library().pictures.size());
    state.counters["plain_ms"] = plain / double(rounds) * 1e3;
    state.counters["ratio_to_plain"] = measured / plain;
}

void BM_RecolourLibrary(benchmark::State& state) {
    library();
    double measured = 0, plain = 0;
    long long rounds = 0;
    int k = 0;
    for (auto _ : state) {
        // Alternating colours, so every round really repaints.
        const uint32_t colour = rgbColour(k % 2 ? 200 : 20, 40, 60);
        ++k;
        FileFailure failed;
        const auto t0 = Clock::now();
        if (!recolourSymbolGrid(colour, failed)) state.SkipWithError(failed.file.c_str());
        measured += std::chrono::duration<double>(Clock::now() - t0).count();
        state.PauseTiming();
        plain += plainPass();
        state.ResumeTiming();
        ++rounds;
    }
    report(state, measured, plain, rounds);
}
BENCHMARK(BM_RecolourLibrary)->Unit(benchmark::kMillisecond)->Iterations(benchRepeat(10));

void BM_SettingsOkWithNewGridColour(benchmark::State& state) {
    library();
    double measured = 0, plain = 0;
    long long rounds = 0;
    int k = 0;
    for (auto _ : state) {
        state.PauseTiming();
        dispatchCommand(cmdSettings);
        settingsDialog.red = k % 2 ? 200 : 20;
        ++k;
        settingsWidgetChanged(SettingsWidget::GridRed);
        state.ResumeTiming();
        const auto t0 = Clock::now();
        dispatchCommand(cmdSettingsOk);
        measured += std::chrono::duration<double>(Clock::now() - t0).count();
        if (settingsDialog.frame.exists || !fakeUi.messages.empty()) state.SkipWithError("OK did not apply cleanly");
        state.PauseTiming();
        plain += plainPass();
        state.ResumeTiming();
        ++rounds;
    }
    report(state, measured, plain, rounds);
}
BENCHMARK(BM_SettingsOkWithNewGridColour)->Unit(benchmark::kMillisecond)->Iterations(benchRepeat(10));

// The OK of the settings dialog after a change that is not the colour, with
// the first run's colour (blue 255) in the preferences. The sliders hand back
// what they hold, as the toolkit's do, each within its own range; an
// untouched colour must cost nothing beyond the preferences and the catalogue
// tables. Against the same plain pass over the pictures.
void BM_SettingsOkWithoutColourChange(benchmark::State& state) {
    library();
    double measured = 0, plain = 0;
    long long rounds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Every round is a first OK after the first run.
        PreferencesFile pf;
        if (!openPreferences(pf)) state.SkipWithError("no preferences");
        selectGroup(pf, "Fenster Main");
        writeInteger(pf, "Grid_Rot", 0);
        writeInteger(pf, "Grid_Gruen", 0);
        writeInteger(pf, "Grid_Blau", 255);
        closePreferences(pf);
        dispatchCommand(cmdSettings);
        SettingsDialogState& d = settingsDialog;
        d.askBeforeSave = !d.askBeforeSave;
        settingsWidgetChanged(SettingsWidget::AskBeforeSave);
        int* colours[3] = {&d.red, &d.green, &d.blue};
        for (size_t k = 0; k < 3; ++k) *colours[k] = std::min(*colours[k], d.sliderTop[k]);
        state.ResumeTiming();
        const auto t0 = Clock::now();
        dispatchCommand(cmdSettingsOk);
        measured += std::chrono::duration<double>(Clock::now() - t0).count();
        if (settingsDialog.frame.exists || !fakeUi.messages.empty()) state.SkipWithError("OK did not apply cleanly");
        state.PauseTiming();
        plain += plainPass();
        state.ResumeTiming();
        ++rounds;
    }
    state.counters["ok_ms"] = measured / double(rounds) * 1e3;
    report(state, measured, plain, rounds);
}
BENCHMARK(BM_SettingsOkWithoutColourChange)->Unit(benchmark::kMillisecond)->Iterations(benchRepeat(10));

}  // namespace
