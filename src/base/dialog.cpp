#include "base/dialog.h"
#include "base/messages.h"
#include "base/ui.h"

DialogKeys dialogKeys(DialogId which) {
    switch (which) {
    case DialogId::Line: return {cmdLineWindowOk, cmdLineWindowCancel, cmdLineWindowHelp};
    case DialogId::Rectangle: return {cmdRectangleWindowOk, cmdRectangleWindowCancel, cmdRectangleWindowHelp};
    case DialogId::Text: return {cmdTextWindowOk, cmdTextWindowCancel, cmdTextWindowHelp};
    case DialogId::NewProject: return {cmdNewProjectOk, cmdNewProjectCancel, cmdNewProjectHelp};
    case DialogId::Symbol: return {cmdSymbolWindowOk, cmdSymbolWindowCancel, cmdSymbolWindowHelp};
    case DialogId::GoToPage: return {cmdGoToPageOk, cmdGoToPageCancel, cmdGoToPageHelp, cmdGoToPageUp, cmdGoToPageDown};
    case DialogId::NewPage: return {cmdNewPageOk, cmdNewPageCancel, cmdNewPageHelp};
    case DialogId::Properties: return {cmdPropertiesOk, cmdPropertiesCancel, cmdPropertiesHelp};
    case DialogId::Notes: return {cmdNone, cmdNone, cmdNotesHelp};
    case DialogId::Settings: return {cmdSettingsOk, cmdSettingsCancel, cmdSettingsHelp};
    case DialogId::Count: break;
    }
    return {cmdNone, cmdNone, cmdNone};
}

void dialogCreate(DialogId which, DialogFrame& frame) {
    if (!uiDialogCreate(which)) fatalWindow();
    frame.exists = frame.shown = true;
}

void dialogShowAgain(DialogId which, DialogFrame& frame) {
    uiDialogShow(which);
    frame.shown = true;
}

void dialogHide(DialogId which, DialogFrame& frame) {
    uiDialogHide(which);
    frame.shown = false;
}

void dialogDestroy(DialogId which, DialogFrame& frame) {
    uiDialogDestroy(which);
    frame.exists = frame.shown = false;
}
