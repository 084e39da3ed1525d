#include "render/page_redraw.h"

#include "settings/preferences.h"

FallbackFont readFallbackFont() {
    // A preferences file that cannot be read leaves the defaults standing in:
    // ending the program over a font would lose every unsaved project.
    FallbackFont fallback;
    PreferencesFile pf;
    if (openPreferences(pf)) {
        selectGroup(pf, "Fenster Text");
        fallback.size = readInteger(pf, "Schriftgroesse", 10);
        fallback.name = readText(pf, "Schriftart", "Arial");
        closePreferences(pf);
    }
    return fallback;
}

void redrawPage() { renderPage(readFallbackFont()); }
