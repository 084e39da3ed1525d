// The seam between the display-free core and the toolkit. Everything that
// needs a display (windows, dialogs, choosers, the canvas widget) is reached
// through these plain functions. The program links the GTK implementation;
// the tests link a scripted double.
#pragma once
#include <string>
#include <vector>

struct Raster;
struct RecentItem;

// Modal message; buttons follow the kind. Returns 1 (OK), 6 (Yes), 7 (No), 2 (Cancel) or 0.
int uiMessage(const std::string& title, const std::string& text, int kind);

// Shuts the toolkit down and ends the process with status 0. Never returns.
[[noreturn]] void uiTerminate();

// Size of the primary screen; false when there is no screen to ask.
bool uiScreenSize(int& width, int& height);

// Busy box: a small borderless "please wait" window. Opening tells what
// could not be made: the window itself, or its frame and label (the box then
// stays up, empty).
enum class BusyBoxFailure { None, Window, Contents };
BusyBoxFailure uiBusyBoxOpen();
void uiBusyBoxClose();
bool uiBusyBoxIsOpen();

// Status bar field 0 (pointer position) or 1 (tool hint).
void uiSetStatus(int field, const std::string& text);

// What the canvas widget shows.
enum class CanvasPicture { Empty, Page, Display };
void uiShowCanvas(CanvasPicture picture);

// Font chooser preset with name and size; false when cancelled.
bool uiChooseFont(std::string& name, int& size);

// Start-up: the windows and widgets, in the order start-up builds them.
// Each returns false when the toolkit could not create it.
bool uiOpenSplash(const Raster& splash);
bool uiOpenMainWindow(int x, int y);
bool uiBuildMenuBar(const std::vector<RecentItem>& recent);
bool uiBuildPopupMenus();
bool uiBuildToolbar();
bool uiBuildMainWidgets();
void uiRegisterShortcuts();
bool uiBuildStatusBar();
// Keeps the splash up for `ms` milliseconds, closes it and shows the main window.
void uiFinishSplash(int ms);

// Main window queries used by the event loop and shutdown.
bool uiMainWindowActive();
bool uiPointerOnMainWindow(int& x, int& y);
void uiMainWindowPosition(int& x, int& y);
void uiSetMainTitle(const std::string& title);

// File choosers: the chosen path, or "" when cancelled. `filter` is a glob
// pattern ("" = no filter).
std::string uiChooseOpenFile(const std::string& title, const std::string& preset, const std::string& filter);
std::string uiChooseSaveFile(const std::string& title, const std::string& preset, const std::string& filter);

// The open-projects list of the main window.
void uiProjectListAppend(const std::string& name);   // appends a row and selects it
void uiProjectListRemove(const std::string& name);   // removes the first row with this text
void uiProjectListSelect(const std::string& name);   // selects the first row with this text
void uiProjectListRename(const std::string& from, const std::string& to);  // every row with `from`

// The two-step new-project dialog: the project name, then the drafter, offered
// from `drafters`. False when cancelled.
bool uiNewProjectDialog(const std::vector<std::string>& drafters, std::string& name, std::string& drafter);

// Runs the event loop until shutdown ends the program.
void uiRunEventLoop();
