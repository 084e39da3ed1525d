#include "project/export.h"

#include "base/atomic_file.h"
#include "base/messages.h"
#include "base/shell.h"
#include "base/work_folder.h"
#include "model/model.h"
#include "project/session.h"
#include "project/vector_export.h"
#include "render/page_redraw.h"
#include "render/encoders.h"
#include "render/sheet.h"
#include "settings/pref_keys.h"
#include "settings/preferences.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

// Read for every page, so a change made while an export runs applies from
// the next page on. Anything but "png" and "jpg" is BMP, so that every page
// is written and the completion message tells the truth. False when the
// preferences cannot be read.
bool readPictureFormat(PictureFormat& format) {
    PreferencesFile pf;
    if (!openPreferences(pf)) return false;
    const std::string value = readPrefText(pf, pref::outputFormat);
    closePreferences(pf);
    format = pictureFormatOf(value);
    return true;
}

PictureFormat pictureFormatOf(const std::string& value) {
    return value == "png" ? PictureFormat::Png : value == "jpg" ? PictureFormat::Jpeg : PictureFormat::Bmp;
}

const char* extensionOf(PictureFormat format) {
    switch (format) {
    case PictureFormat::Png: return ".png";
    case PictureFormat::Jpeg: return ".jpg";
    case PictureFormat::Bmp: break;
    }
    return ".bmp";
}

// Pictures are not forced to disk one by one: each is complete under its
// final name or not there at all, and a lost one is made again from the
// project, while a sync per page would be most of a BMP export's time.
bool savePicture(const std::string& path, const Raster& sheet, PictureFormat format) {
    switch (format) {
    case PictureFormat::Png: return savePng(path, sheet, false);
    case PictureFormat::Jpeg: return saveJpeg(path, sheet, 100, false);
    case PictureFormat::Bmp: break;
    }
    return saveBmp(path, sheet, false);
}

namespace {

// The process's working folder, held as an open folder so that the way back
// works whatever its name.
struct WorkingFolder {
    int fd = ::open(".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    void goBack() {
        if (fd < 0) return;
        if (::fchdir(fd) != 0) {}  // there is nowhere else to go
        ::close(fd);
        fd = -1;
    }
    ~WorkingFolder() { goBack(); }
};

std::string decimal(long long n) { return std::to_string(n); }

}  // namespace

SheetMaker::SheetMaker()
    : pages(groupExportPages(pageNumberValue(activeRecord().pageCount))), titleFont(loadTitleFont()),
      fallback(readFallbackFont()) {}

FileFailure makeSheet(SheetMaker& maker, int32_t page, Raster& sheet) {
    ProjectRecord& record = activeRecord();
    if (!loadBlankExportPage(maker.exportPage)) return {FatalReport::ImageLoad, blankExportPagePath()};
    sessionShowPage(page);
    FileFailure failure;
    if (!renderExportPage(maker.pages, page, maker.exportPage, maker.fallback, failure)) return failure;
    composeSheet(maker.exportPage, titleBlockOf(record, page), maker.titleFont, sheet);
    return {};
}

TitleBlock titleBlockOf(const ProjectRecord& record, int32_t page) {
    return {
        lang(Text::TitleBlockProject) + record.name,
        lang(Text::TitleBlockDrafter) + record.drafter,
        lang(Text::TitleBlockCreated) + record.createdDate + lang(Text::TitleBlockOpened) + record.openedDate,
        lang(Text::TitleBlockPage) + decimal(page) + lang(Text::TitleBlockOf) + record.pageCount,
    };
}

std::string exportFolderFor(const std::string& projectPath) {
    const std::string file = fileNameOf(projectPath);
    const std::string base = file.size() >= 4 ? file.substr(0, file.size() - 4) : std::string();
    // Any entry of the name is taken, a plain file as much as a folder: the
    // folder could not be made over it.
    long long n = 1;
    while (nameTaken(joinPath(shell.finishedFolder, base + "_" + decimal(n)))) ++n;
    return base + "_" + decimal(n);
}

const char* const pictureWorkEnding = ".export~";
const char* const sheetWorkEnding = ".sheets~";

namespace {

// What an export writes into its work folder: the page files "<page>.<ext>",
// the bound PDF, and the temporary files of the atomic writes of these.
const char* const boundPdfName = "bound.pdf";
bool endsWith(const std::string& s, const std::string& end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}
bool madeByExport(const std::string& name) {
    if (name == boundPdfName) return true;
    if (name.size() > 1 && name[0] == '.' && endsWith(name, ".vqtmp")) return true;
    const size_t dot = name.find('.');
    if (dot == std::string::npos || dot == 0 || name.find_first_not_of("0123456789") != dot) return false;
    const std::string ext = name.substr(dot);
    return ext == ".bmp" || ext == ".png" || ext == ".jpg" || ext == ".rgb" || ext == ".svg";
}

}  // namespace

std::string boundPdfIn(const std::string& work) { return work + boundPdfName; }

std::string makeExportWorkFolder(const std::string& parent, const std::string& base, const char* ending) {
    return makeWorkFolder(parent, base, ending);
}

void removeExportWorkFolder(const std::string& work) { removeWorkFolder(work, madeByExport); }

int removeStaleExportWork(const std::string& parent) {
    int removed = 0;
    forEachStaleWorkFolder(parent, {pictureWorkEnding, sheetWorkEnding}, [&](const std::string& work, const char*) {
        removeExportWorkFolder(work);
        if (!nameTaken(work)) ++removed;
    });
    return removed;
}

std::string publishExport(const std::string& made, const std::string& parent, const std::string& base,
                          const std::string& ending) {
    std::string source = made;
    if (source.size() > 1 && source.back() == '/') source.pop_back();
    for (long long n = 1;; ++n) {
        const std::string name = base + "_" + decimal(n) + ending;
        if (nameTaken(parent + name)) continue;
        const int failed = renameWithoutReplacing(source, parent + name);
        if (failed == 0) return name;
        if (failed != EEXIST) return {};
        // Taken since the look, by another export of the same project: the next number.
    }
}

namespace {

// Pages 1 .. pageCount of the active project into `folder` (relative to the
// working folder, ending in "/"; `shownFolder` is how messages name it). Leaves
// `currentPage` at the last page drawn.
FileFailure writePages(const std::string& folder, const std::string& shownFolder) {
    SheetMaker maker;
    static Raster sheet;  // memory kept for the next page and export
    const int32_t pages = pageNumberValue(activeRecord().pageCount);
    for (int32_t p = 1; p <= pages; ++p) {
        if (FileFailure stop = makeSheet(maker, p, sheet); stop.failed()) return stop;
        PictureFormat format = PictureFormat::Bmp;
        if (!readPictureFormat(format)) return {FatalReport::FileRead, shell.preferencesFile};
        const std::string picture = decimal(p) + extensionOf(format);
        if (!savePicture(folder + picture, sheet, format))
            return {FatalReport::ImageCreate, shownFolder + "/" + picture};
    }
    return {};
}

}  // namespace

void exportProject() {
    if (activeSlot == 0) return;
    showMessage(lang(Text::ExportTitle), lang(Text::ExportAllPages) + "\n" + lang(Text::ExportMayTakeAMoment),
                MessageKind::Notice);

    ProjectRecord& record = activeRecord();
    const int32_t shownPage = pageNumberValue(record.currentPage);
    const std::string file = fileNameOf(record.path);
    const std::string base = file.size() >= 4 ? file.substr(0, file.size() - 4) : std::string();
    // The name the folder will most likely get: what a failure names, as the
    // hidden work folder means nothing to the user.
    std::string exportDir = joinPath(shell.finishedFolder, exportFolderFor(record.path));

    // The folder and the pictures are made with the finished folder as the
    // working folder, which is given back however the export ends: a
    // relative folder of the program means the same again afterwards.
    WorkingFolder cameFrom;
    if (::chdir(shell.finishedFolder.c_str()) != 0) {
        cameFrom.goBack();
        showMessage(lang(Text::ExportFolderMissingTitle), lang(Text::ExportFolderMissingText), MessageKind::Notice);
        return;
    }
    removeStaleExportWork("");
    const std::string work = makeExportWorkFolder("", base, pictureWorkEnding);
    if (work.empty()) {
        cameFrom.goBack();
        noticeReport(FatalReport::FileWrite, exportDir);
        return;
    }

    busyBox("uhr");
    FileFailure stop = writePages(work, exportDir);
    if (!stop.failed()) {
        const std::string name = publishExport(work, "", base, "");
        if (name.empty()) stop = {FatalReport::FileWrite, exportDir};
        else exportDir = joinPath(shell.finishedFolder, name);
    }
    // A stopped export leaves nothing: a folder with some of the pages would
    // pass for the whole export.
    if (stop.failed()) removeExportWorkFolder(work);
    sessionShowPage(shownPage);
    busyBox("normal");
    cameFrom.goBack();

    if (stop.failed()) {
        noticeReport(stop);
        return;
    }
    showMessage(lang(Text::ExportDoneTitle),
                lang(Text::ExportDoneProject) + "\n" + record.name + "\n" + lang(Text::ExportDoneFolder) + "\n" +
                    exportDir + "\n" + lang(Text::ExportDoneOnePerPage),
                MessageKind::Notice);
}

namespace {

// The base name of the active project's file, without ".vql".
std::string projectBaseName() {
    const std::string file = fileNameOf(activeRecord().path);
    return file.size() >= 4 ? file.substr(0, file.size() - 4) : std::string();
}

}  // namespace

void exportProjectPdf() {
    if (activeSlot == 0) return;
    showMessage(lang(Text::ExportTitle), lang(Text::ExportPdfAllPages) + "\n" + lang(Text::ExportMayTakeAMoment),
                MessageKind::Notice);

    const ProjectRecord& record = activeRecord();
    const std::string base = projectBaseName();
    if (!isFolder(shell.finishedFolder)) {
        showMessage(lang(Text::ExportFolderMissingTitle), lang(Text::ExportFolderMissingText), MessageKind::Notice);
        return;
    }
    const std::string parent = withTrailingSlash(shell.finishedFolder);
    // The name the file will most likely get: what a failure names, as the
    // hidden work folder means nothing to the user.
    long long n = 1;
    while (nameTaken(parent + base + "_" + decimal(n) + ".pdf")) ++n;
    std::string target = parent + base + "_" + decimal(n) + ".pdf";

    removeStaleExportWork(parent);
    const std::string work = makeExportWorkFolder(parent, base, sheetWorkEnding);
    if (work.empty()) {
        noticeReport(FatalReport::FileWrite, target);
        return;
    }
    busyBox("uhr");
    const std::string bound = boundPdfIn(work);
    FileFailure stop = writeProjectPdf(bound, Paper::A4);
    if (stop.failed() && stop.file == bound) stop.file = target;
    if (!stop.failed()) {
        const std::string name = publishExport(bound, parent, base, ".pdf");
        if (name.empty()) stop = {FatalReport::FileWrite, target};
        else target = parent + name;
    }
    removeExportWorkFolder(work);
    busyBox("normal");

    if (stop.failed()) {
        noticeReport(stop);
        return;
    }
    showMessage(lang(Text::ExportDoneTitle),
                lang(Text::ExportDoneProject) + "\n" + record.name + "\n" + lang(Text::ExportPdfDoneFile) + "\n" +
                    target + "\n" + lang(Text::ExportPdfDoneEnd),
                MessageKind::Notice);
}
