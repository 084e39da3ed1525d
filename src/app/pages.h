// The pages of the active project: moving to the previous, next or a chosen
// page with the tool carried across, deleting the shown page, adding a page
// through the new-page window, and the page clipboard file that carries a
// whole page into a new page of any project, also in a later run.
#pragma once
#include <string>

#include "base/dialog.h"
#include "model/model.h"

struct PagesState {
    int savedTool = 0;  // the tool of a page move under way; 0 outside one
    std::string savedHint;  // and its hint
    ElementList pageClipboardElements;
};
extern PagesState pages;

struct GoToPageWindowState {
    DialogFrame frame;
    int pageCount = 1;  // the spin box's range is 1..pageCount
    int value = 1;
    std::string text;   // what the user typed, pulled before every change
};
extern GoToPageWindowState goToPageWindow;

enum class NewPagePlace { Append, Beginning, AfterCurrent };
struct NewPageWindowState {
    DialogFrame frame;
    NewPagePlace place = NewPagePlace::Append;
};
extern NewPageWindowState newPageWindow;

void resetPages();

void previousPage();
void nextPage();

void openGoToPageWindow();
// The spin box's value for a typed text: its number (none counts as 0)
// limited to 1..pageCount.
int goToPageValue(const std::string& text, int pageCount);
void goToPageTextChanged();
void goToPageUp();
void goToPageDown();
void goToPageOk();
void goToPageCancel();

void deletePage();

void copyPage();
// The elements of the page clipboard file added to the shown page of the
// active project, in the order the list keeps. False, with the user told and
// nothing added, when the file cannot be read or names a library that is not
// installed or a name that is no plain folder name.
bool pastePageClipboard();
void openNewPageWindow();
void newPageOk();
void newPageClose();
