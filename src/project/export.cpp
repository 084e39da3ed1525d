#include "project/export.h"

#include "base/atomic_file.h"
#include "base/messages.h"
#include "base/shell.h"
#include "model/model.h"
#include "project/lifecycle.h"
#include "render/encoders.h"
#include "render/sheet.h"
#include "settings/preferences.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

// Read for every page, so a change made while an export runs applies from
// the next page on. Anything but "png" and "jpg" is BMP, so that every page
// is written and the completion message tells the truth. False when the
// preferences cannot be read.
bool readPictureFormat(PictureFormat& format) {
    PreferencesFile pf;
    if (!openPreferences(pf)) return false;
    selectGroup(pf, "Projekt");
    const std::string value = readText(pf, "Ausgabeformat", "bmp");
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

ExportStop makeSheet(SheetMaker& maker, int32_t page, Raster& sheet) {
    ProjectRecord& record = activeRecord();
    if (!loadBlankExportPage(maker.exportPage)) return {FatalReport::ImageLoad, blankExportPagePath()};
    record.currentPage = decimal(page);
    DrawFailure failure;
    if (!renderExportPage(maker.pages, page, maker.exportPage, maker.fallback, failure))
        return {failure.report, failure.file};
    const TitleBlock title{lang(66) + record.name, lang(67) + record.drafter,
                           lang(68) + record.createdDate + lang(69) + record.openedDate,
                           lang(70) + record.currentPage + lang(71) + record.pageCount};
    composeSheet(maker.exportPage, title, maker.titleFont, sheet);
    return {};
}

std::string exportFolderFor(const std::string& projectPath) {
    const std::string file = filePart(projectPath);
    const std::string base = file.size() >= 4 ? file.substr(0, file.size() - 4) : std::string();
    // Any entry of the name is taken, a plain file as much as a folder: the
    // folder could not be made over it.
    long long n = 1;
    while (nameTaken(joinPath(shell.finishedFolder, base + "_" + decimal(n)))) ++n;
    return base + "_" + decimal(n);
}

namespace {

// Pages 1 .. pageCount of the active project into `folder` (relative to the
// working folder; `shownFolder` is how messages name it). Leaves
// `currentPage` at the last page drawn.
ExportStop writePages(const std::string& folder, const std::string& shownFolder) {
    SheetMaker maker;
    static Raster sheet;  // memory kept for the next page and export
    const int32_t pages = pageNumberValue(activeRecord().pageCount);
    for (int32_t p = 1; p <= pages; ++p) {
        if (ExportStop stop = makeSheet(maker, p, sheet); stop.stopped()) return stop;
        PictureFormat format = PictureFormat::Bmp;
        if (!readPictureFormat(format)) return {FatalReport::FileRead, shell.preferencesFile};
        const std::string picture = "/" + decimal(p) + extensionOf(format);
        if (!savePicture(folder + picture, sheet, format)) return {FatalReport::ImageCreate, shownFolder + picture};
    }
    return {};
}

}  // namespace

void exportProject() {
    if (activeSlot == 0) return;
    showMessage(lang(61), lang(62) + "\n" + lang(63), msgNotice);

    ProjectRecord& record = activeRecord();
    const int32_t shownPage = pageNumberValue(record.currentPage);
    const std::string folder = exportFolderFor(record.path);
    const std::string exportDir = joinPath(shell.finishedFolder, folder);

    // The folder and the pictures are made with the finished folder as the
    // working folder, which is given back however the export ends: a
    // relative folder of the program means the same again afterwards.
    WorkingFolder cameFrom;
    if (::chdir(shell.finishedFolder.c_str()) != 0) {
        cameFrom.goBack();
        showMessage(lang(64), lang(65), msgNotice);
        return;
    }
    if (::mkdir(folder.c_str(), 0777) != 0) {
        cameFrom.goBack();
        noticeReport(FatalReport::FileWrite, exportDir);
        return;
    }

    busyBox("uhr");
    const ExportStop stop = writePages(folder, exportDir);
    // A stopped export that wrote no picture leaves no folder behind; the
    // pictures of pages already done stay (rmdir takes only an empty one).
    if (stop.stopped()) ::rmdir(folder.c_str());
    record.currentPage = decimal(shownPage);
    busyBox("normal");
    cameFrom.goBack();

    if (stop.stopped()) {
        noticeReport(stop.report, stop.name);
        return;
    }
    showMessage(lang(75), lang(72) + "\n" + record.name + "\n" + lang(73) + "\n" + exportDir + "\n" + lang(74),
                msgNotice);
}
