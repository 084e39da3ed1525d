#include "canvas/tool_windows.h"
#include "canvas/canvas.h"
#include "canvas/tools.h"
#include "base/messages.h"
#include "base/shell.h"
#include "base/ui.h"
#include "model/model.h"
#include "project/projectfile.h"
#include "render/raster.h"
#include "render/text.h"
#include "settings/pref_keys.h"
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

WindowPlace placeOf(DialogId w) {
    return w == DialogId::Line ? WindowPlace::Lines : w == DialogId::Rectangle ? WindowPlace::Rectangles : WindowPlace::Text;
}

// The keys the line and rectangle windows share, each in its own group.
struct StyleKeys {
    const PrefKey& grid;
    const PrefKey& dotStyle;
    const PrefKey& dotted;
};
StyleKeys styleKeysOf(DialogId w) {
    if (w == DialogId::Line) return {pref::linesGrid, pref::linesDotStyle, pref::linesDotted};
    return {pref::rectanglesGrid, pref::rectanglesDotStyle, pref::rectanglesDotted};
}

// A grid value the windows do not offer keeps the window's own default.
int stepOrDefault(long long value, int fallback) {
    return value == 1 || value == 2 || value == 5 || value == 10 ? int(value) : fallback;
}

// A solid or unknown style leaves the windows on dotted, their first choice.
int dotStyleOf(const std::string& keyword) {
    const int dotStyle = dotStyleNumber(lineStyleFromKeyword(keyword).value_or(LineStyle::Solid));
    return dotStyle != 0 ? dotStyle : 1;
}

// The preferences of a window being created. The file stays open for the
// text window's font question, which may write the chosen font. A file that
// cannot be read is told and the window opens with its defaults (a record
// that is not open reads every key as missing and writes nothing).
void openWindowPreferences(PreferencesFile& pf, DialogId w, DialogFrame& frame) {
    if (!openPreferences(pf)) noticeReport(FatalReport::FileRead, shell.preferencesFile);
    const StoredPlace place = loadWindowPlace(pf, placeOf(w));
    frame.positionPreference = int(place.remembered);
    frame.x = int(place.x);
    frame.y = int(place.y);
}

// A history file that cannot be read or written is told; true when it was
// read or written as asked.
bool textHistoryDone(const FileFailure& failure) {
    if (failure.failed()) noticeReport(failure);
    return !failure.failed();
}

// Only the text window's chosen font is ever written here: a file that does
// not take it is told, and the font still serves for this run.
void closeWindowPreferences(PreferencesFile& pf) {
    if (!closePreferences(pf)) noticeReport(FatalReport::FileWrite, shell.preferencesFile);
}

void returnToMainWithTool(int mode, const std::string& hint) {
    uiShowCanvas(CanvasPicture::Page);
    canvas.toolMode = mode;
    setToolHint(hint);
}

// The close button: the position is kept for the next opening when the
// window opens where it was left.
void closeWindow(DialogId w, DialogFrame& frame) {
    if (!frame.exists) return;
    canvas.toolMode = toolIdle;
    if (frame.positionPreference == 1) {
        int x = 0, y = 0;
        uiDialogPosition(w, x, y);
        // A position that cannot be kept is told; the window closes all the same.
        PreferencesFile pf;
        if (openPreferences(pf)) {
            storeWindowPlace(pf, placeOf(w), x, y);
            if (!closePreferences(pf)) noticeReport(FatalReport::FileWrite, shell.preferencesFile);
        } else {
            noticeReport(FatalReport::FileWrite, shell.preferencesFile);
        }
    }
    dialogDestroy(w, frame);
}

// Cancel of the line and rectangle windows: a first point set before the
// window opened belongs to a shape the user gave up.
void cancelStyleWindow(DialogId w, DialogFrame& frame) {
    if (!frame.shown) return;
    canvas.firstPointSet = 0;
    dialogHide(w, frame);
}

// The line and rectangle windows read the same keys of their own groups.
void openStyleWindow(DialogId w, StyleWindowState& s) {
    if (s.frame.exists) {
        dialogShowAgain(w, s.frame);
        return;
    }
    PreferencesFile pf;
    openWindowPreferences(pf, w, s.frame);
    const StyleKeys keys = styleKeysOf(w);
    s.step = stepOrDefault(readPref(pf, keys.grid), 10);
    s.dotStyle = dotStyleOf(readPrefText(pf, keys.dotStyle));
    s.dotted = readPref(pf, keys.dotted) != 0 ? 1 : 0;
    if (w == DialogId::Line) s.anyAngle = readPref(pf, pref::linesFreehand) != 0 ? 1 : 0;
    closeWindowPreferences(pf);
    dialogCreate(w, s.frame);
}

TextOptions optionsOf(const TextWindowState& s) { return {s.step, s.fontName, s.fontSize, s.vertical, s.text}; }

void setOptions(TextWindowState& s, const TextOptions& o) {
    s.step = o.step;
    s.fontName = o.fontName;
    s.fontSize = o.fontSize;
    s.vertical = o.vertical;
    s.text = o.text;
}

// The window gets its own options back; the change is over.
void endTextChange() {
    TextChange& c = toolWindows.textChange;
    if (!c.active) return;
    setOptions(toolWindows.text, c.kept);
    c = TextChange{};
}

// A turned text needs the text base; without it the window stays open, as
// for the text tool, so the user may take a horizontal text instead.
bool textBaseReadable() {
    const std::string base = shell.imagesFolder + "karte.bmp";
    Raster scratch;
    if (loadImageFile(base, scratch)) return true;
    noticeReport(FatalReport::ImageLoad, base);
    return false;
}

}  // namespace

// ---- line window ----

void openLineWindow() { openStyleWindow(DialogId::Line, toolWindows.line); }

void lineWindowOk(ConfirmedBy how) {
    StyleWindowState& s = toolWindows.line;
    if (!s.frame.shown) return;
    canvas.lineStep = s.step;
    canvas.lineAnyAngle = s.anyAngle;
    if (s.dotted == 1) {
        canvas.lineDotted = 1;
        canvas.lineDotStyle = s.dotStyle;
    } else {
        canvas.lineDotted = 0;
        canvas.lineDotStyle = 0;
    }
    dialogHide(DialogId::Line, s.frame);
    returnToMainWithTool(toolLine,
                         " " + lang(how == ConfirmedBy::Button ? Text::HintLineButton : Text::HintLineReturn));
}

void lineWindowCancel() { cancelStyleWindow(DialogId::Line, toolWindows.line.frame); }
void lineWindowClose() { closeWindow(DialogId::Line, toolWindows.line.frame); }

// ---- rectangle window ----

void openRectangleWindow() { openStyleWindow(DialogId::Rectangle, toolWindows.rectangle); }

void rectangleWindowOk(ConfirmedBy how) {
    StyleWindowState& s = toolWindows.rectangle;
    if (!s.frame.shown) return;
    canvas.rectStep = s.step;
    if (s.dotted == 1) {
        canvas.rectDotted = 1;
        canvas.rectDotStyle = s.dotStyle;
    } else {
        canvas.rectDotted = 0;  // the dot style stays for the next dotted rectangle
    }
    dialogHide(DialogId::Rectangle, s.frame);
    returnToMainWithTool(toolRectangle, " " + lang(how == ConfirmedBy::Button ? Text::HintRectangleButton
                                                                               : Text::HintRectangleReturn));
}

void rectangleWindowCancel() { cancelStyleWindow(DialogId::Rectangle, toolWindows.rectangle.frame); }
void rectangleWindowClose() { closeWindow(DialogId::Rectangle, toolWindows.rectangle.frame); }

// ---- text window ----

void openTextWindow() {
    TextWindowState& s = toolWindows.text;
    if (s.frame.exists) {
        s.rows = toolWindows.textHistory;
        dialogShowAgain(DialogId::Text, s.frame);
        return;
    }
    PreferencesFile pf;
    openWindowPreferences(pf, DialogId::Text, s.frame);
    s.step = stepOrDefault(readPref(pf, pref::textGrid), 5);
    std::string font = readPrefText(pf, pref::textFontName);
    long long size = readPref(pf, pref::textFontSize);
    textTool.textFontHandle = loadTextFont(font, size);
    if (!textTool.textFontHandle.valid()) {
        showMessage(lang(Text::FontMissingTitle),
                    lang(Text::FontMissingText) + "\n" + lang(Text::FontMissingChooseAnother), MessageKind::Notice);
        int picked = 10;
        chooseFontUntilPicked("Arial", font, picked);
        size = picked;
        writePrefText(pf, pref::textFontName, font);
        writePref(pf, pref::textFontSize, size);
        textTool.textFontHandle = loadTextFont(font, size);
    }
    closeWindowPreferences(pf);
    s.fontName = font;
    s.fontSize = clampFontSize(size);
    // Without its history file the window opens with an empty list.
    FileFailure failure;
    readTextHistory(toolWindows.textHistory, failure);
    textHistoryDone(failure);
    s.rows = toolWindows.textHistory;
    dialogCreate(DialogId::Text, s.frame);
}

void textWindowOk(ConfirmedBy how) {
    TextWindowState& s = toolWindows.text;
    if (!s.frame.shown) return;
    if (s.text.empty()) {
        uiDialogFocus(DialogId::Text);
        return;
    }
    if (toolWindows.textChange.active) {
        if (s.vertical == 1 && !textBaseReadable()) return;
        dialogHide(DialogId::Text, s.frame);
        const TextChange change = toolWindows.textChange;
        const TextOptions now = optionsOf(s);
        endTextChange();
        replacePlacedText(change.slot, change.index, change.original, now.text, now.fontName, now.fontSize,
                          now.vertical);
        return;
    }
    canvas.textVertical = s.vertical;
    canvas.textStep = s.step;
    canvas.textContent = s.text;
    canvas.textFont = s.fontName;
    canvas.textSize = s.fontSize;
    loadTextToolFont();
    // Without its text base the turned text cannot be made: the window stays
    // open and no tool is armed, so the user may take a horizontal text.
    if (canvas.textVertical == 1 && !buildTurnedText()) return;
    dialogHide(DialogId::Text, s.frame);
    const bool vertical = canvas.textVertical == 1;
    std::string hint = how == ConfirmedBy::Button
                           ? " " + lang(vertical ? Text::HintTextVerticalButton : Text::HintTextHorizontalButton)
                           : lang(vertical ? Text::HintTextVerticalReturn : Text::HintTextHorizontalReturn);
    returnToMainWithTool(toolText, hint);
}

void textWindowCancel() {
    TextWindowState& s = toolWindows.text;
    if (!s.frame.shown) return;
    dialogHide(DialogId::Text, s.frame);
    if (toolWindows.textChange.active) {
        endTextChange();
        leavePlacedTextAlone();
    }
}

void textWindowClose() {
    const bool changing = toolWindows.textChange.active && toolWindows.text.frame.exists;
    closeWindow(DialogId::Text, toolWindows.text.frame);
    if (changing) {
        endTextChange();
        leavePlacedTextAlone();
    }
}

void openTextWindowToChange(size_t index) {
    if (activeSlot == 0 || index >= activeList().size()) return;
    const DrawingElement e = activeList()[index];
    takeBackPreview();
    canvas.toolMode = toolIdle;
    uiSetStatus(1, "");
    openTextWindow();
    TextWindowState& s = toolWindows.text;
    if (!s.frame.shown) return;
    TextChange& c = toolWindows.textChange;
    if (!c.active) c.kept = optionsOf(s);
    c.active = true;
    c.slot = activeSlot;
    c.index = index;
    c.original = e;
    s.step = stepOrDefault(numberFromLine(e.snapStep), s.step);
    if (!e.styleOrFont.empty()) s.fontName = e.styleOrFont;
    s.fontSize = clampFontSize(numberFromLine(e.sizeOrLibrary));
    s.vertical = e.variant == 1 ? 0 : 1;
    s.text = e.formOrText;
    s.rows = filterTextHistory(toolWindows.textHistory, s.text);
    uiDialogSync(DialogId::Text);
    uiDialogFocus(DialogId::Text);
}

void textWindowChooseFont() {
    TextWindowState& s = toolWindows.text;
    if (!s.frame.shown) return;
    uiDialogKeepAbove(DialogId::Text, false);
    std::string font;
    int size = 10;
    chooseFontUntilPicked("Arial", font, size);
    uiDialogKeepAbove(DialogId::Text, true);
    s.fontSize = clampFontSize(size);
    s.fontName = font;
    // While a placed text is being changed the font is that text's alone.
    if (!toolWindows.textChange.active) {
        canvas.textSize = s.fontSize;
        canvas.textFont = font;
    }
    uiDialogSync(DialogId::Text);
    uiDialogFocus(DialogId::Text);
}

void textWindowRememberText() {
    TextWindowState& s = toolWindows.text;
    if (!s.frame.shown) return;
    if (!s.text.empty()) {
        // The list offered stays what the file holds: a text the file did not
        // take is not shown as remembered.
        std::vector<std::string> history;
        FileFailure failure;
        if (readTextHistory(history, failure)) addToTextHistory(history, s.text, failure);
        if (textHistoryDone(failure)) {
            toolWindows.textHistory = std::move(history);
            s.rows = toolWindows.textHistory;
            uiDialogSync(DialogId::Text);
        }
    }
    uiDialogFocus(DialogId::Text);
}

void textWindowTextChanged() {
    TextWindowState& s = toolWindows.text;
    s.rows = filterTextHistory(toolWindows.textHistory, s.text);
    uiDialogSync(DialogId::Text);
}

void textWindowRowClicked(const std::string& row) {
    TextWindowState& s = toolWindows.text;
    s.text = row;
    textWindowTextChanged();
}
