// The preferences file: opened, read, written to and read back.
#include "fuzz_common.h"
#include "settings/preferences.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = inputAsFile(data, size, "Data/Preferences");
    PreferencesFile pf;
    if (!openPreferences(pf, path)) return 0;
    for (const char* group : {"Projekt", "Fenster Text", "Fenster Main", "Zeichner"}) {
        selectGroup(pf, group);
        readInteger(pf, "Position", 1);
        readText(pf, "Schriftart", "Arial");
        readText(pf, "Rescent1", "");
    }
    selectGroup(pf, "Fenster Main");
    writeInteger(pf, "Anfang_x", 12);
    selectGroup(pf, "Neu");
    writeText(pf, "Schluessel", "Wert");
    if (!closePreferences(pf)) return 0;
    PreferencesFile again;
    if (openPreferences(again, path)) {
        selectGroup(again, "Fenster Main");
        if (readInteger(again, "Anfang_x", -1) != 12) std::abort();
        closePreferences(again);
    }
    return 0;
}
