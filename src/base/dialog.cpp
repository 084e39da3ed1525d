#include "base/dialog.h"
#include "base/messages.h"
#include "base/ui.h"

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
