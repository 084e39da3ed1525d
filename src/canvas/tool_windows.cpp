#include "canvas/tool_windows.h"
#include "canvas/canvas.h"
#include "canvas/tools.h"
#include "app/commands.h"
#include "base/messages.h"
#include "base/shell.h"
#include "base/ui.h"
#include "render/text.h"
#include "settings/preferences.h"
#include "settings/text_history.h"

#include <algorithm>

ToolWindowsState toolWindows;

void resetToolWindows() { toolWindows = ToolWindowsState{}; }

std::vector<std::string> filterTextHistory(const std::vector<std::string>& history, const std::string& prefix) {
    if (prefix.empty()) return history;
    std::vector<std::string> rows;
    for (const std::string& t : history)
        if (t.compare(0, prefix.size(), prefix) == 0) rows.push_back(t);
    return rows;
}

int clampFontSize(long long points) { return int(std::clamp(points, 6LL, 24LL)); }

namespace {

const char* groupOf(ToolWindow w) {
    switch (w) {
    case ToolWindow::Line: return "Fenster Linien";
    case ToolWindow::Rectangle: return "Fenster Rechteck";
    case ToolWindow::Text: return "Fenster Text";
    }
    return "";
}

// A grid value the windows do not offer keeps the window's own default.
int stepOrDefault(long long value, int fallback) {
    return value == 1 || value == 2 || value == 5 || value == 10 ? int(value) : fallback;
}

int dotStyleOf(const std::string& keyword) {
    if (keyword == "PunktStrich") return 2;
    if (keyword == "StrichStrich") return 3;
    return 1;
}

// The preferences of a window being created. The file stays open for the
// text window's font question, which may write the chosen font.
void openWindowPreferences(ToolWindow w, int& positionPreference, int& x, int& y) {
    if (!openPreferences()) fatalFileRead(shell.preferencesFile);
    selectGroup(groupOf(w));
    positionPreference = int(readInteger("Position", 1));
    if (positionPreference == 1) {
        x = int(readInteger("Anfang_x", 100));
        y = int(readInteger("Anfang_y", 100));
    } else {
        x = y = 100;
    }
}

void closeWindowPreferences() {
    if (!closePreferences()) fatalFileWrite(shell.preferencesFile);
}

void create(ToolWindow w, bool& exists, bool& shown) {
    if (!uiCreateToolWindow(w)) fatalWindow();
    exists = shown = true;
}

void returnToMainWithTool(int mode, const std::string& hint) {
    uiShowCanvas(CanvasPicture::Page);
    canvas.toolMode = mode;
    uiSetStatus(1, hint);
}

// The close button: the position is kept for the next opening when the
// window opens where it was left.
void closeWindow(ToolWindow w, int positionPreference, bool& exists, bool& shown) {
    canvas.toolMode = toolIdle;
    if (positionPreference == 1) {
        int x = 0, y = 0;
        uiToolWindowPosition(w, x, y);
        if (!openPreferences()) fatalFileWrite(shell.preferencesFile);
        selectGroup(groupOf(w));
        writeInteger("Anfang_x", x);
        writeInteger("Anfang_y", y);
        if (!closePreferences()) fatalFileWrite(shell.preferencesFile);
    }
    uiDestroyToolWindow(w);
    exists = shown = false;
}

}  // namespace

// ---- line window ----

void openLineWindow() {
    LineWindowState& s = toolWindows.line;
    if (s.exists) {
        uiShowToolWindow(ToolWindow::Line);
        s.shown = true;
        return;
    }
    openWindowPreferences(ToolWindow::Line, s.positionPreference, s.x, s.y);
    s.step = stepOrDefault(readInteger("Grid", 10), 10);
    s.dotStyle = dotStyleOf(readText("Punktart", ""));
    s.dotted = readInteger("Punktierung", 0) != 0 ? 1 : 0;
    s.anyAngle = readInteger("Freihand", 0) != 0 ? 1 : 0;
    closeWindowPreferences();
    create(ToolWindow::Line, s.exists, s.shown);
}

void lineWindowOk(ConfirmedBy how) {
    LineWindowState& s = toolWindows.line;
    if (!s.shown) return;
    canvas.lineStep = s.step;
    canvas.lineAnyAngle = s.anyAngle;
    if (s.dotted == 1) {
        canvas.lineDotted = 1;
        canvas.lineDotStyle = s.dotStyle;
    } else {
        canvas.lineDotted = 0;
        canvas.lineDotStyle = 0;
    }
    uiHideToolWindow(ToolWindow::Line);
    s.shown = false;
    returnToMainWithTool(toolLine, " " + lang(how == ConfirmedBy::Button ? 355 : 379));
}

void lineWindowCancel() {
    LineWindowState& s = toolWindows.line;
    if (!s.shown) return;
    canvas.firstPointSet = 0;
    uiHideToolWindow(ToolWindow::Line);
    s.shown = false;
}

void lineWindowClose() {
    LineWindowState& s = toolWindows.line;
    if (!s.exists) return;
    closeWindow(ToolWindow::Line, s.positionPreference, s.exists, s.shown);
}

// ---- rectangle window ----

void openRectangleWindow() {
    RectangleWindowState& s = toolWindows.rectangle;
    if (s.exists) {
        uiShowToolWindow(ToolWindow::Rectangle);
        s.shown = true;
        return;
    }
    openWindowPreferences(ToolWindow::Rectangle, s.positionPreference, s.x, s.y);
    s.step = stepOrDefault(readInteger("Grid", 10), 10);
    s.dotStyle = dotStyleOf(readText("Punktart", ""));
    s.dotted = readInteger("Punktierung", 0) != 0 ? 1 : 0;
    closeWindowPreferences();
    create(ToolWindow::Rectangle, s.exists, s.shown);
}

void rectangleWindowOk(ConfirmedBy how) {
    RectangleWindowState& s = toolWindows.rectangle;
    if (!s.shown) return;
    canvas.rectStep = s.step;
    if (s.dotted == 1) {
        canvas.rectDotted = 1;
        canvas.rectDotStyle = s.dotStyle;
    } else {
        canvas.rectDotted = 0;  // the dot style stays for the next dotted rectangle
    }
    uiHideToolWindow(ToolWindow::Rectangle);
    s.shown = false;
    returnToMainWithTool(toolRectangle, " " + lang(how == ConfirmedBy::Button ? 356 : 380));
}

void rectangleWindowCancel() {
    RectangleWindowState& s = toolWindows.rectangle;
    if (!s.shown) return;
    canvas.firstPointSet = 0;
    uiHideToolWindow(ToolWindow::Rectangle);
    s.shown = false;
}

void rectangleWindowClose() {
    RectangleWindowState& s = toolWindows.rectangle;
    if (!s.exists) return;
    closeWindow(ToolWindow::Rectangle, s.positionPreference, s.exists, s.shown);
}

// ---- text window ----

void openTextWindow() {
    TextWindowState& s = toolWindows.text;
    if (s.exists) {
        s.rows = toolWindows.textHistory;
        uiShowToolWindow(ToolWindow::Text);
        s.shown = true;
        return;
    }
    openWindowPreferences(ToolWindow::Text, s.positionPreference, s.x, s.y);
    s.step = stepOrDefault(readInteger("Grid", 5), 5);
    std::string font = readText("Schriftart", "Arial");
    long long size = readInteger("Schriftgroesse", 10);
    textTool.textFontHandle = loadTextFont(font, size);
    if (!textTool.textFontHandle.valid()) {
        showMessage(lang(118), lang(119) + "\n" + lang(120), msgNotice);
        int picked = 10;
        chooseFontUntilPicked("Arial", font, picked);
        size = picked;
        writeText("Schriftart", font);
        writeInteger("Schriftgroesse", size);
        textTool.textFontHandle = loadTextFont(font, size);
    }
    closeWindowPreferences();
    s.fontName = font;
    s.fontSize = clampFontSize(size);
    readTextHistory(toolWindows.textHistory);
    s.rows = toolWindows.textHistory;
    create(ToolWindow::Text, s.exists, s.shown);
}

void textWindowOk(ConfirmedBy how) {
    TextWindowState& s = toolWindows.text;
    if (!s.shown) return;
    if (s.text.empty()) {
        uiTextWindowFocusText();
        return;
    }
    canvas.textVertical = s.vertical;
    canvas.textStep = s.step;
    canvas.textContent = s.text;
    canvas.textFont = s.fontName;
    canvas.textSize = s.fontSize;
    loadTextToolFont();
    if (canvas.textVertical == 1) buildTurnedText();
    uiHideToolWindow(ToolWindow::Text);
    s.shown = false;
    const bool vertical = canvas.textVertical == 1;
    std::string hint = how == ConfirmedBy::Button ? " " + lang(vertical ? 358 : 357) : lang(vertical ? 382 : 381);
    returnToMainWithTool(toolText, hint);
}

void textWindowCancel() {
    TextWindowState& s = toolWindows.text;
    if (!s.shown) return;
    uiHideToolWindow(ToolWindow::Text);
    s.shown = false;
}

void textWindowClose() {
    TextWindowState& s = toolWindows.text;
    if (!s.exists) return;
    closeWindow(ToolWindow::Text, s.positionPreference, s.exists, s.shown);
}

void textWindowChooseFont() {
    TextWindowState& s = toolWindows.text;
    if (!s.shown) return;
    uiToolWindowKeepAbove(ToolWindow::Text, false);
    std::string font;
    int size = 10;
    chooseFontUntilPicked("Arial", font, size);
    uiToolWindowKeepAbove(ToolWindow::Text, true);
    canvas.textSize = clampFontSize(size);
    canvas.textFont = font;
    s.fontSize = canvas.textSize;
    s.fontName = font;
    uiTextWindowSync();
    uiTextWindowFocusText();
}

void textWindowRememberText() {
    TextWindowState& s = toolWindows.text;
    if (!s.shown) return;
    if (!s.text.empty()) {
        readTextHistory(toolWindows.textHistory);
        addToTextHistory(toolWindows.textHistory, s.text);
        s.rows = toolWindows.textHistory;
        uiTextWindowSync();
    }
    uiTextWindowFocusText();
}

void textWindowTextChanged() {
    TextWindowState& s = toolWindows.text;
    s.rows = filterTextHistory(toolWindows.textHistory, s.text);
    uiTextWindowSync();
}

void textWindowRowClicked(const std::string& row) {
    TextWindowState& s = toolWindows.text;
    s.text = row;
    textWindowTextChanged();
}
