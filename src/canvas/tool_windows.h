// The property windows of the line, rectangle and text tools. The records
// below are the windows' option states; the toolkit layer builds the widgets
// from them, keeps them up to date with what the user changes, and forwards
// the buttons and keys to the procedures here, which do all the work that
// needs no display. Each window is created once, hidden by OK and cancel and
// shown again with the options the user left; only its close button
// destroys it, so the next opening reads the preferences again.
#pragma once
#include <string>
#include <vector>

#include "base/dialog.h"
#include "model/model.h"

// The line and the rectangle window share one layout and one record; the
// rectangle window has no any-angle box.
struct StyleWindowState {
    DialogFrame frame;
    int step = 10;              // 1, 2, 5 or 10
    int dotted = 0;             // 0/1
    int dotStyle = 1;           // 1 dotted, 2 dash-dot, 3 dashed
    int anyAngle = 0;           // 0/1, line window only
};

struct TextWindowState {
    DialogFrame frame;
    int step = 5;
    std::string fontName = "Arial";  // the font label
    int fontSize = 10;               // the spin box, 6..24
    int vertical = 0;                // 0/1
    std::string text;                // the text field
    std::vector<std::string> rows;   // what the history list shows
};

// What the text window shows for one text.
struct TextOptions {
    int step = 5;
    std::string fontName;
    int fontSize = 10;
    int vertical = 0;
    std::string text;
};

// A placed text the text window is changing instead of arming the text tool:
// where it is, what it was when the window opened (a list that changed since
// is left alone), and the window's own options, given back afterwards so the
// text tool finds the window as the user left it.
struct TextChange {
    bool active = false;
    int slot = 0;
    size_t index = 0;
    DrawingElement original;
    TextOptions kept;
};

struct ToolWindowsState {
    StyleWindowState line;
    StyleWindowState rectangle;
    TextWindowState text;
    TextChange textChange;
    // The texts of "ac.dat" in the order the list was last filled.
    std::vector<std::string> textHistory;
};
extern ToolWindowsState toolWindows;

// Forgets every window (the toolkit side must have none left).
void resetToolWindows();

// Opening: the caller has already taken back any preview, set the tool to
// Idle and cleared the tool hint. Creates the window from the preferences on
// the first opening (or the first after a close), otherwise shows it again.
void openLineWindow();
void openRectangleWindow();
void openTextWindow();

// How OK was given: the status hint differs for the button and the Return key.
enum class ConfirmedBy { Button, ReturnKey };

void lineWindowOk(ConfirmedBy how);
void lineWindowCancel();
void lineWindowClose();
void rectangleWindowOk(ConfirmedBy how);
void rectangleWindowCancel();
void rectangleWindowClose();
void textWindowOk(ConfirmedBy how);
// Opens the text window preset with a placed text (the element at index of
// the active slot's list); its OK then replaces that text in place. The caller
// has checked that the element is a text.
void openTextWindowToChange(size_t index);
void textWindowCancel();
void textWindowClose();

// Text window widgets.
void textWindowChooseFont();
void textWindowRememberText();
// The text field changed (its new content is already in toolWindows.text.text).
void textWindowTextChanged();
void textWindowRowClicked(const std::string& row);

// The history entries the list shows for a text field's content: all of them
// for an empty field, else those that begin with it (exact comparison), in order.
std::vector<std::string> filterTextHistory(const std::vector<std::string>& history, const std::string& prefix);
// A font size as the text window's spin box holds it: 6..24.
int clampFontSize(long long points);
