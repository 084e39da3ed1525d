#include "render/page_redraw.h"

#include "settings/pref_keys.h"
#include "settings/preferences.h"

FallbackFont readFallbackFont() {
    // A preferences file that cannot be read leaves the defaults standing in:
    // ending the program over a font would lose every unsaved project.
    FallbackFont fallback;
    PreferencesFile pf;
    if (openPreferences(pf)) {
        fallback.size = readPref(pf, pref::textFontSize);
        fallback.name = readPrefText(pf, pref::textFontName);
        closePreferences(pf);
    }
    return fallback;
}

void redrawPage() { renderPage(readFallbackFont()); }
