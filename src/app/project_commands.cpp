#include "app/project_commands.h"

#include "base/casefold.h"
#include "base/messages.h"
#include "base/shell.h"
#include "base/strings.h"
#include "base/ui.h"
#include "model/model.h"
#include "project/new_project_dialog.h"
#include "project/notes.h"
#include "project/projectfile.h"
#include "project/recent.h"
#include "project/recovery.h"
#include "settings/pref_keys.h"
#include "settings/preferences.h"

#include <ctime>
#include <vector>

namespace {

const std::string Q = "\"";
const std::string NL = "\n";

bool saveUnderAnotherName();

}  // namespace

void openProject(const std::string& path, OpenReason reason) {
    // Told before anything is touched, so the shown project keeps its
    // picture, tool and undo history.
    if (sessionOpen(path, reason) == OpenOutcome::NoFreeSlot)
        showMessage(lang(Text::OpenProjectTitle), lang(Text::FiveProjectsOpen), MessageKind::Notice);
}

// The first line of both recovery messages: which project, in which file.
static std::string recoveryProjectText(const SessionEntry& e) {
    return lang(Text::RecoveryEndedBefore) + Q + e.name + Q + lang(Text::RecoveryEndedAfter) + NL + Q + e.projectPath +
           Q + NL;
}

namespace {

// When a file was last written, as the user reads dates: "DD.MM.YYYY HH:MM".
std::string writtenAt(const std::string& path) {
    const FileStamp stamp = fileStampOf(path);
    const time_t seconds = time_t(stamp.modifiedNs / 1000000000LL);
    tm local{};
    char text[32] = "";
    if (stamp.size >= 0 && localtime_r(&seconds, &local)) std::strftime(text, sizeof text, "%d.%m.%Y %H:%M", &local);
    return text;
}

// A state found without a record: opened, deleted or kept aside, as the
// user says; one that cannot be opened now is kept aside and told so.
void offerFoundState(const SessionEntry& e) {
    const std::string state = recoveredStatePath(e);
    const std::string aside = nextKeptAsidePath();
    const Answer answer =
        showMessage(lang(Text::RecoveryTitle),
                    recoveryProjectText(e) + lang(Text::RecoveryFoundWritten) + " " + writtenAt(state) + NL +
                        lang(Text::RecoveryFoundQuestion) + NL + Q + aside + Q,
                    MessageKind::Choice);
    if (answer == Answer::Yes && sessionOpenRecovered(state, e.projectPath, e.projectStamp)) {
        settleOffer(e, true);
        return;
    }
    if (answer == Answer::No) {
        settleOffer(e, false);
        return;
    }
    const std::string kept = keepOfferAside(e);
    if (answer == Answer::Yes)
        showMessage(lang(Text::RecoveryTitle), lang(Text::RecoveryFoundKept) + NL + Q + (kept.empty() ? state : kept) + Q,
                    MessageKind::Notice);
}

}  // namespace

void offerRecovery() {
    std::string keptAs;
    if (takeUnreadableRecord(keptAs)) {
        std::string text = lang(Text::RecoveryRecordUnreadable);
        if (!keptAs.empty()) text += NL + Q + keptAs + Q;
        showMessage(lang(Text::RecoveryRecordUnreadableTitle), text, MessageKind::Notice);
    }
    // What cannot be restored is told first: the project file stays as it is.
    for (const SessionEntry& e : takeUnrecoverableStates()) {
        std::string text = recoveryProjectText(e);
        if (!e.stateFile.empty()) text += lang(Text::RecoveryDamaged) + NL + Q + recoveredStatePath(e) + Q;
        else text += lang(Text::RecoveryMissing);
        showMessage(lang(Text::RecoveryLostTitle), text, MessageKind::Notice);
    }
    const std::vector<SessionEntry> offers = recovery.pending;
    for (const SessionEntry& e : offers) {
        if (isFoundState(e)) {
            offerFoundState(e);
            continue;
        }
        const bool restore = showMessage(lang(Text::RecoveryTitle), recoveryProjectText(e) + lang(Text::RecoveryQuestion),
                                         MessageKind::Question) == Answer::Yes;
        // Still named by the record while it opens: a state that cannot be
        // opened (the reason has been shown) is offered again at the next
        // start rather than thrown away.
        if (restore && !sessionOpenRecovered(recoveredStatePath(e), e.projectPath, e.projectStamp)) continue;
        settleOffer(e, restore);
    }
}

// ---- saving ----

bool saveProject(SaveMode mode) {
    const SaveStart start = sessionBeginSave(mode);
    if (start == SaveStart::NothingToSave) return true;
    const ProjectRecord& r = activeRecord();
    const std::string target = r.path;
    if (start == SaveStart::AskFirst) {
        Answer answer = showMessage(lang(Text::SaveQuestionTitle),
                                 lang(Text::SaveQuestionProject) + NL + Q + r.name + Q + NL +
                                     lang(Text::SaveQuestionToFile) + NL + Q + target + Q + NL +
                                     lang(Text::SaveQuestionNow),
                                 MessageKind::Question);
        if (answer != Answer::Yes) {
            // Not saved: the changes are still unsaved, and a later close must
            // still ask about them (closing itself throws the slot away).
            sessionKeepUnsaved();
            return true;
        }
    }
    if (sessionFileChangedElsewhere()) {
        const Answer answer = showMessage(lang(Text::ChangedElsewhereTitle),
                                       lang(Text::ChangedElsewhereText) + NL + Q + target + Q + NL +
                                           lang(Text::ChangedElsewhereQuestion),
                                       MessageKind::Choice);
        if (answer != Answer::Yes) {
            // Not written over: the changes are still unsaved.
            sessionKeepUnsaved();
            return answer == Answer::No && saveUnderAnotherName();
        }
    }
    return sessionWriteSave();
}

void saveProjectAs() {
    if (activeSlot == 0) return;  // the shortcut works with no project open
    saveUnderAnotherName();
}

namespace {

bool saveUnderAnotherName() {
    std::string chosen =
        uiChooseSaveFile(lang(Text::SaveAsTitle), joinPath(shell.projectsFolder, ""), lang(Text::SaveAsFilter));
    if (chosen.empty()) return false;
    chosen = withProjectExtension(chosen);
    if (fileSize(chosen) > 0) {
        const std::string question = lang(Text::SaveAsFileExists) + NL + lang(Text::SaveAsOverwriteQuestion);
        if (showMessage(lang(Text::SaveAsOverwriteTitle), question, MessageKind::Confirm) != Answer::Yes) return false;
    }
    const SaveAsStart start = sessionBeginSaveAs(chosen);
    if (!sessionEndSaveAs(start, saveProject(SaveMode::WithoutQuestion))) return false;
    std::string failed;
    if (!copyNotes(start.oldNotes, chosen, failed)) {
        // The project is saved under its new name all the same, which is told
        // next; only its notes did not come along.
        noticeReport(failed == start.oldNotes ? FatalReport::FileRead : FatalReport::FileWrite, failed);
    }
    const ProjectRecord& r = activeRecord();
    showMessage(lang(Text::SaveAsDoneTitle),
                lang(Text::SaveAsDoneProject) + NL + Q + r.name + Q + NL + lang(Text::SaveAsDoneSavedTo) + NL + Q +
                    r.path + Q + NL + lang(Text::SaveAsDoneWorkingOn),
                MessageKind::Notice);
    return true;
}

}  // namespace

// ---- closing ----

void closeProject() {
    if (activeSlot == 0) return;
    sessionBeginClose();
    if (!saveProject()) {
        // The user wanted the changes kept and they could not be written
        // (the reason has been told): the project stays open with them.
        sessionKeepOpen();
        return;
    }
    sessionClose();
}

// ---- commands ----

void openProjectDialog() {
    if (openProjectCount >= 5) return;
    PreferencesFile pf;
    if (!requirePreferences(pf)) return;
    std::string folder = readPrefText(pf, pref::projectsFolderToBrowse);
    closePreferences(pf);
    for (;;) {
        std::string chosen = uiChooseOpenFile(lang(Text::OpenProjectTitle),
                                              joinPath(folder, lang(Text::OpenProjectPattern)),
                                              lang(Text::OpenProjectFilter));
        if (chosen.empty()) return;
        if (!isFolder(chosen) && fileSize(chosen) > 0) {
            // Other open projects may hold unsaved work: an unreadable choice is told, not fatal.
            openProject(chosen, OpenReason::Chosen);
            return;
        }
    }
}

void openRecentEntry(int n) {
    if (n < 1 || n > 5) return;
    PreferencesFile pf;
    if (!requirePreferences(pf)) return;
    std::string path = readPrefText(pf, pref::recent, n);
    closePreferences(pf);
    if (!path.empty()) openProject(path, OpenReason::Recent);
}

void projectListClicked(int row) {
    if (openProjectCount <= 0) return;
    const int slot = projectListSlot(row);
    if (slot != 0) sessionSwitch(slot);
}

void newProjectCommand() {
    if (openProjectCount >= 5) return;
    PreferencesFile pf;
    if (!requirePreferences(pf)) return;
    std::vector<std::string> drafters = readDrafters(pf);
    closePreferences(pf);
    std::string name, drafter;
    if (!runNewProjectDialog(drafters, name, drafter)) return;
    // Both end up as one line of the project file, and the drafter as one line
    // of the preferences file.
    name = singleLine(name, LineEnds::CrLfNul);
    drafter = singleLine(drafter, LineEnds::CrLfNul);

    // Preferences that cannot be read or written now end the command before
    // anything is made: they would fail again for the recent list.
    if (!requirePreferences(pf)) return;
    rememberDrafter(pf, drafter);
    std::string folder = readPrefText(pf, pref::projectsFolderToBrowse);
    if (!closePreferences(pf)) {
        noticeReport(FatalReport::FileWrite, shell.preferencesFile);
        return;
    }

    bool named = projectNamePassesFileCheck(name);
    std::string title = named ? lang(Text::NewProjectFileTitle) : lang(Text::NewProjectFileNameTitle);
    std::string preset =
        joinPath(folder, named ? name + lang(Text::NewProjectFileExtension)
                               : "Projekt_" + todayUnderscored() + lang(Text::NewProjectFileNameExtension));
    std::string chosen;
    for (;;) {
        chosen = uiChooseSaveFile(title, preset, "");
        if (chosen.empty()) return;
        // The question is about the file that will be written: "plan" becomes
        // "plan.vql", and an existing "plan.vql" must not vanish unasked.
        chosen = withProjectExtension(chosen);
        if (fileSize(chosen) <= 0) break;
        std::string question = named
            ? lang(Text::NewProjectFileExistsBefore) + Q + fileNameOf(chosen) + Q + lang(Text::NewProjectFileExistsAfter) +
                  NL + lang(Text::NewProjectWillBeReplaced) + NL + lang(Text::NewProjectOverwriteQuestion)
            : lang(Text::NewProjectFileNameExistsBefore) + Q + fileNameOf(chosen) + Q +
                  lang(Text::NewProjectFileNameExistsAfter) + NL + lang(Text::NewProjectFileNameWillBeReplaced) + NL +
                  lang(Text::NewProjectFileNameOverwriteQuestion);
        const Text title = named ? Text::NewProjectOverwriteTitle : Text::NewProjectFileNameOverwriteTitle;
        if (showMessage(lang(title), question, MessageKind::Question) == Answer::Yes) break;
    }
    ProjectRecord record{name, chosen, drafter, "1", "1", todayDotted(), todayDotted()};
    if (!writeProjectFile(chosen, record, ElementList{})) {
        noticeReport(FatalReport::FileWrite, chosen);
        return;
    }
    openProject(chosen);
}
