// The property windows of the line, rectangle and text tools, reached through
// the toolkit layer. Before calling, the canvas has already taken back any
// preview, set the tool to Idle and cleared the tool hint; each window's OK
// sets the tool settings and selects its tool.
#pragma once

void uiOpenLineWindow();
void uiOpenRectangleWindow();
void uiOpenTextWindow();
