// Export of the active project: one picture per page, in a new folder under
// the finished-projects folder. The editor's menu command and the
// command-line export share every piece, so both write the same bytes.
#pragma once
#include <cstdint>
#include <string>

#include "base/messages.h"
#include "model/model.h"
#include "render/raster.h"
#include "render/renderer.h"
#include "render/sheet.h"
#include "render/text.h"

enum class PictureFormat { Bmp, Png, Jpeg };
// "png" and "jpg" name their formats; anything else is BMP.
PictureFormat pictureFormatOf(const std::string& value);
// The preference "Ausgabeformat"; false when the preferences cannot be read.
bool readPictureFormat(PictureFormat& format);
const char* extensionOf(PictureFormat format);
// Written atomically, not forced to disk.
bool savePicture(const std::string& path, const Raster& sheet, PictureFormat format);

// What making the sheets of the active project needs once: its elements by
// page, the title block's font and the font standing in for missing ones.
struct SheetMaker {
    SheetMaker();
    ExportPages pages;
    TextFont titleFont;
    FallbackFont fallback;
    Raster exportPage;
};
// The title block of page `page` of the active project, as every export shows it.
TitleBlock titleBlockOf(const ProjectRecord& record, int32_t page);

// The sheet of page `page` of the active project; sets its currentPage to
// that page (the title block shows it). What stopped it comes back as a
// failure: the empty export page that cannot be loaded, an element's file.
FileFailure makeSheet(SheetMaker& maker, int32_t page, Raster& sheet);

// The name of the export folder of a project file under the finished-projects
// folder: its base name + "_" + the first n whose name is not yet taken there
// (by a folder or a file).
std::string exportFolderFor(const std::string& projectPath);

// An export is made in a hidden work folder of its own beside where it ends
// up, ".<base name>.<pid>.<number>" + ending, made exclusively (the number
// counts this process's work folders), and only the finished result is given
// its final name, by a rename that never replaces anything; so no name
// NAME_n ever shows a half-made export, and exports of one project running at
// the same time never share a file. The endings tell what is made inside.
extern const char* const pictureWorkEnding;  // the pictures of one export, renamed whole to NAME_n
extern const char* const sheetWorkEnding;    // the sheets of one PDF and the PDF, renamed to NAME_n.pdf
// Makes the work folder in `parent` ("" or a folder ending in "/") and
// answers its path ending in "/", or "" when it cannot be made.
std::string makeExportWorkFolder(const std::string& parent, const std::string& base, const char* ending);
// Where a PDF is bound in its work folder before it gets its final name.
std::string boundPdfIn(const std::string& work);
// Removes what an export writes into its work folder, then the folder; a
// file of any other name keeps it.
void removeExportWorkFolder(const std::string& work);
// Removes the work folders in `parent` whose process no longer runs (a
// killed or crashed export's); those of running processes stay, and so does
// every entry not named like a work folder. Answers how many went.
int removeStaleExportWork(const std::string& parent);
// Gives the finished `made` (a work folder, or a file in one) the name
// parent + base + "_" + n + ending for the first n that nothing holds at that
// moment and answers that name without `parent`; "" when it cannot be moved.
std::string publishExport(const std::string& made, const std::string& parent, const std::string& base,
                          const std::string& ending);

// Asks first, then writes every page of the active project as a framed sheet
// with a title block into the folder finishedFolder + base name + "_" + n
// (the first n not yet taken), in the format of the preference
// "Ausgabeformat" (BMP for anything but "png" and "jpg"), and tells where.
// The shown page, the screen, the hit map and the elements stay as they were;
// so does the working folder. A folder or file that cannot be made or read
// is told, and the export stops there, leaving no folder behind: the pictures
// appear under the folder's name only all together.
void exportProject();

// Asks first like exportProject, then writes every page of the active project
// on A4 paper into one PDF file, finishedFolder + base name + "_" + n + ".pdf"
// (the first n whose name nothing holds), and tells its name. It is bound in
// a work folder of its own and given that name only when complete: a failure
// is told naming the file, and nothing is left under it. The shown page stays.
void exportProjectPdf();
