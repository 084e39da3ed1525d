#include "canvas/tool_windows.h"

// Placeholders until the tool property windows are built.
void uiOpenLineWindow() {}
void uiOpenRectangleWindow() {}
void uiOpenTextWindow() {}
