// The redraw of the shown page as the editing code asks for it: with the
// text tool's font of the preferences standing in for fonts that cannot be
// had. Canvas, undo and the settings dialog redraw through here and need
// nothing of the project session for it.
#pragma once

#include "render/renderer.h"

// The text tool's font of the preferences; the defaults when the
// preferences cannot be read.
FallbackFont readFallbackFont();
// Redraws the shown page of the active project with that font standing in.
void redrawPage();
