#include "base/messages.h"
#include "base/shell.h"
#include "base/ui.h"
#include "base/events.h"

ButtonSet buttonsForKind(int kind) {
    if (kind == 309 || kind == 310) return ButtonSet::YesNo;
    if (kind >= 311 && kind <= 313) return ButtonSet::YesNoCancel;
    return ButtonSet::Ok;
}

int showMessage(const std::string& title, const std::string& text, int kind) {
    // A preview must not stay on the canvas behind a dialog.
    announce(CoreEvent::ModalOpening);
    return uiMessage(title, text, kind);
}

ReportText fatalReportText(FatalReport report, const std::string& name) {
    const std::string q = "\"";
    switch (report) {
    case FatalReport::FileWrite: return {lang(76), lang(77) + q + name + q + lang(78)};
    case FatalReport::FileRead: return {lang(79), lang(80) + q + name + q + lang(81)};
    case FatalReport::ImageLoad: return {lang(82), lang(83) + q + name + q + lang(84)};
    case FatalReport::Window: return {lang(85), lang(86)};
    case FatalReport::ImageCreate: return {lang(87), lang(88) + q + name + q + lang(89)};
    case FatalReport::Database: return {lang(90), lang(91) + name};
    }
    return {};
}

void fatalReport(FatalReport report, const std::string& name) {
    ReportText t = fatalReportText(report, name);
    showMessage(t.title, t.text, msgError);
    uiTerminate();
}

ReportText noticeReportText(FatalReport report, const std::string& name) {
    ReportText t = fatalReportText(report, name);
    // The fatal texts end by saying the program closes; a notice has its own
    // ending, where the language file gives one (older files do not).
    const std::string q = "\"";
    auto ending = [&](int head, int notice) {
        if (!lang(notice).empty()) t.text = lang(head) + q + name + q + lang(notice);
    };
    switch (report) {
    case FatalReport::FileWrite: ending(77, 408); break;
    case FatalReport::FileRead: ending(80, 409); break;
    case FatalReport::ImageLoad: ending(83, 410); break;
    case FatalReport::ImageCreate: ending(88, 411); break;
    case FatalReport::Database:
        if (!lang(421).empty()) t.text = lang(421) + name;
        break;
    case FatalReport::Window: break;
    }
    return t;
}

void noticeReport(FatalReport report, const std::string& name) {
    const ReportText t = noticeReportText(report, name);
    showMessage(t.title, t.text, msgNotice);
}

void busyBox(const std::string& mode) {
    if (mode == "uhr") {
        if (uiBusyBoxIsOpen()) return;
        // The work that wanted the box goes on either way.
        switch (uiBusyBoxOpen()) {
        case BusyBoxFailure::None: break;
        case BusyBoxFailure::Window: showMessage(lang(95), lang(96), msgNotice); break;
        case BusyBoxFailure::Contents: showMessage(lang(93), lang(94), msgNotice); break;
        }
    } else if (mode == "normal") {
        uiBusyBoxClose();
    }
}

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
