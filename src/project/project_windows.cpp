#include "project/project_windows.h"
#include "project/edits.h"
#include "project/undo.h"

#include "base/atomic_file.h"
#include "base/resets.h"
#include "base/events.h"
#include "base/messages.h"
#include "base/shell.h"
#include "base/strings.h"
#include "base/ui.h"
#include "model/model.h"
#include "project/notes.h"
#include "project/projectfile.h"

PropertiesWindowState propertiesWindow;
NotesWindowState notesWindow;

void resetProjectWindows() {
    propertiesWindow = PropertiesWindowState{};
    notesWindow = NotesWindowState{};
}

namespace {
[[maybe_unused]] const bool projectWindowsResetRegistered = registerReset("project windows", resetProjectWindows);
}

namespace {

// What every opening does before its window appears: no preview stays on the
// canvas behind it and the tool hint goes.
void beforeOpening() {
    announce(CoreEvent::ModalOpening);
    uiSetStatus(1, "");
}

// A field's text replaces `value` when it holds something new. A line break
// pasted into a field would split the value over two lines of the project
// file, so it is dropped as the new-project dialog drops it.
bool takeOver(const std::string& field, std::string& value) {
    const std::string text = singleLine(field, LineEnds::CrLfNul);
    if (text.empty() || text == value) return false;
    value = text;
    markModified();
    return true;
}

}  // namespace

// ---- properties ----

void openPropertiesWindow() {
    PropertiesWindowState& w = propertiesWindow;
    if (activeSlot == 0 || w.frame.exists) return;
    beforeOpening();
    const ProjectRecord& r = activeRecord();
    w = PropertiesWindowState{};
    w.title = lang(Text::PropertiesTitle) + r.name;
    w.nameField = r.name;
    w.pathField = r.path;
    w.drafterField = r.drafter;
    w.createdField = r.createdDate;
    w.openedField = r.openedDate;
    dialogCreate(DialogId::Properties, w.frame);
}

void propertiesWindowOk() {
    PropertiesWindowState& w = propertiesWindow;
    if (!w.frame.exists) return;
    ProjectRecord& r = activeRecord();
    const std::string oldName = r.name;
    if (takeOver(w.nameField, r.name)) {
        uiProjectListRename(oldName, r.name);
        // The page words are written out here; the next time the project is
        // shown, the title takes the language file's words again.
        uiSetMainTitle(std::string(appTitle) + " - " + r.name + " Seite " + r.currentPage + " von " + r.pageCount);
    }
    bool changed = r.name != oldName;
    changed = takeOver(w.drafterField, r.drafter) || changed;
    changed = takeOver(w.createdField, r.createdDate) || changed;
    changed = takeOver(w.openedField, r.openedDate) || changed;
    // The newest snapshot is the state crash recovery would bring back: it
    // takes the new fields as a page move takes the new page.
    if (changed) writeSnapshot();
    dialogDestroy(DialogId::Properties, w.frame);
}

void propertiesWindowCancel() {
    if (propertiesWindow.frame.exists) dialogDestroy(DialogId::Properties, propertiesWindow.frame);
}

// ---- notes ----

void openNotesWindow() {
    NotesWindowState& w = notesWindow;
    if (activeSlot == 0 || w.frame.exists) return;
    beforeOpening();
    const std::string file = notesFileName(activeRecord().path);
    // The file is settled before the window appears, so that a file that
    // cannot be had is told without an empty window inviting notes that
    // could not be kept.
    if (!pathExists(file) && !writeFileAtomically(file, std::string())) {
        noticeReport(FatalReport::FileWrite, file);
        return;
    }
    ProjectBytes bytes;
    if (!loadProjectBytes(file, bytes)) {
        noticeReport(FatalReport::FileRead, file);
        return;
    }
    w = NotesWindowState{};
    w.title = lang(Text::NotesTitle) + activeRecord().name + ")";
    w.text = notesFieldText(bytes.view());
    dialogCreate(DialogId::Notes, w.frame);
}

void notesWindowSave() {
    NotesWindowState& w = notesWindow;
    if (!w.frame.exists) return;
    const std::string file = notesFileName(activeRecord().path);
    // Written whole and renamed over the old file: a full disk leaves the old
    // notes, and the window stays open so that nothing typed is lost.
    if (!writeFileAtomically(file, notesFileBytes(w.text))) {
        noticeReport(FatalReport::FileWrite, file);
        uiDialogKeepAbove(DialogId::Notes, true);
        return;
    }
    dialogDestroy(DialogId::Notes, w.frame);
}

void notesWindowClose() {
    if (notesWindow.frame.exists) dialogDestroy(DialogId::Notes, notesWindow.frame);
}

NotesLayout notesLayout(int width, int height) {
    return {{10, 10, width - 20, height - 50}, {width - 220, height - 30, 100, 25}, {width - 110, height - 30, 100, 25}};
}
