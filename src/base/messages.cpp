/*
 * Turns each fatal report kind into a title and text from the language table and shows it through
 * the single modal routine. After showing it, the process either ends or goes on as a notice.
 * Every message passes through showMessage, which announces ModalOpening before handing over to
 * uiMessage. noticeReportText starts from the fatal text and swaps in a notice ending only where
 * the language file has one. The busy box and the font chooser are thin wrappers over the ui seam.
 */
#include "base/messages.h"
#include "base/shell.h"
#include "base/ui.h"
#include "base/events.h"

// Question and Confirm give Yes/No, and the three Choice kinds give Yes/No/Cancel. Notice, Error,
// Info and any number outside the enum fall through to OK.
ButtonSet buttonsForKind(MessageKind kind) {
    switch (kind) {
    case MessageKind::Question:
    case MessageKind::Confirm: return ButtonSet::YesNo;
    case MessageKind::Choice:
    case MessageKind::ChoiceNotice:
    case MessageKind::ChoiceError: return ButtonSet::YesNoCancel;
    case MessageKind::Notice:
    case MessageKind::Error:
    case MessageKind::Info: break;
    }
    return ButtonSet::Ok;
}

Answer showMessage(const std::string& title, const std::string& text, MessageKind kind) {
    // A preview must not stay on the canvas behind a dialog.
    announce(CoreEvent::ModalOpening);
    return uiMessage(title, text, kind);
}

// For example, FileRead with name /tmp/a gives ReadErrorBefore + "\"/tmp/a\"" + ReadErrorAfter.
// Window uses no name, and Database appends the name unquoted. A value outside the enum gives an
// empty title and text.
ReportText fatalReportText(FatalReport report, const std::string& name) {
    const std::string q = "\"";
    switch (report) {
    case FatalReport::FileWrite:
        return {lang(Text::WriteErrorTitle), lang(Text::WriteErrorBefore) + q + name + q + lang(Text::WriteErrorAfter)};
    case FatalReport::FileRead:
        return {lang(Text::ReadErrorTitle), lang(Text::ReadErrorBefore) + q + name + q + lang(Text::ReadErrorAfter)};
    case FatalReport::ImageLoad:
        return {lang(Text::PictureLoadErrorTitle),
                lang(Text::PictureLoadErrorBefore) + q + name + q + lang(Text::PictureLoadErrorAfter)};
    case FatalReport::Window: return {lang(Text::WindowErrorTitle), lang(Text::WindowErrorText)};
    case FatalReport::ImageCreate:
        return {lang(Text::PictureSaveErrorTitle),
                lang(Text::PictureSaveErrorBefore) + q + name + q + lang(Text::PictureSaveErrorAfter)};
    case FatalReport::Database: return {lang(Text::DatabaseErrorTitle), lang(Text::DatabaseErrorText) + name};
    }
    return {};
}

// The report is shown as an Error kind and then uiTerminate ends the process, so a caller never
// gets control back.
void fatalReport(FatalReport report, const std::string& name) {
    ReportText t = fatalReportText(report, name);
    showMessage(t.title, t.text, MessageKind::Error);
    uiTerminate();
}

ReportText noticeReportText(FatalReport report, const std::string& name) {
    ReportText t = fatalReportText(report, name);
    // The fatal texts end by saying the program closes; a notice has its own
    // ending, where the language file gives one (older files do not).
    const std::string q = "\"";
    // The whole text is rebuilt only when the notice entry is non-empty; otherwise the fatal text,
    // closing sentence included, stays.
    auto ending = [&](Text head, Text notice) {
        if (!lang(notice).empty()) t.text = lang(head) + q + name + q + lang(notice);
    };
    switch (report) {
    case FatalReport::FileWrite: ending(Text::WriteErrorBefore, Text::WriteFailedAfter); break;
    case FatalReport::FileRead: ending(Text::ReadErrorBefore, Text::ReadFailedAfter); break;
    case FatalReport::ImageLoad: ending(Text::PictureLoadErrorBefore, Text::PictureLoadFailedAfter); break;
    case FatalReport::ImageCreate: ending(Text::PictureSaveErrorBefore, Text::PictureSaveFailedAfter); break;
    case FatalReport::Database:
        if (!lang(Text::DatabaseErrorGoOn).empty()) t.text = lang(Text::DatabaseErrorGoOn) + name;
        break;
    // Window has no notice wording and keeps its fatal text.
    case FatalReport::Window: break;
    }
    return t;
}

void noticeReport(FatalReport report, const std::string& name) {
    const ReportText t = noticeReportText(report, name);
    showMessage(t.title, t.text, MessageKind::Notice);
}

// "uhr" opens the box at most once, since a second call while it is open returns at once. Failures
// to open are only notices.
void busyBox(const std::string& mode) {
    if (mode == "uhr") {
        if (uiBusyBoxIsOpen()) return;
        // The work that wanted the box goes on either way.
        switch (uiBusyBoxOpen()) {
        case BusyBoxFailure::None: break;
        case BusyBoxFailure::Window:
            showMessage(lang(Text::BusyOpenErrorTitle), lang(Text::BusyOpenErrorText), MessageKind::Notice);
            break;
        case BusyBoxFailure::Contents:
            showMessage(lang(Text::BusyShowErrorTitle), lang(Text::BusyShowErrorText), MessageKind::Notice);
            break;
        }
    } else if (mode == "normal") {
        uiBusyBoxClose();
    }
}

// Cancelling, or picking an empty name, reopens the chooser preset again with family at size 10.
// So name and size are written only on a real pick.
void chooseFontUntilPicked(const std::string& family, std::string& name, int& size) {
    for (;;) {
        std::string chosen = family;
        int chosenSize = 10;
        if (uiChooseFont(chosen, chosenSize) && !chosen.empty()) {
            name = chosen;
            size = chosenSize;
            return;
        }
    }
}
