// Export of the active project: one picture per page, in a new folder under
// the finished-projects folder. The editor's menu command and the
// command-line export share every piece, so both write the same bytes.
#pragma once
#include <cstdint>
#include <string>

#include "base/messages.h"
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

// What stopped an export: the report to tell and the file or folder it names.
struct ExportStop {
    FatalReport report = FatalReport::FileWrite;
    std::string name;
    bool stopped() const { return !name.empty(); }
};

// What making the sheets of the active project needs once: its elements by
// page, the title block's font and the font standing in for missing ones.
struct SheetMaker {
    SheetMaker();
    ExportPages pages;
    TextFont titleFont;
    FallbackFont fallback;
    Raster exportPage;
};
// The sheet of page `page` of the active project; sets its currentPage to
// that page (the title block shows it).
ExportStop makeSheet(SheetMaker& maker, int32_t page, Raster& sheet);

// The name of the export folder of a project file under the finished-projects
// folder: its base name + "_" + the first n whose name is not yet taken there
// (by a folder or a file).
std::string exportFolderFor(const std::string& projectPath);

// Asks first, then writes every page of the active project as a framed sheet
// with a title block into the folder finishedFolder + base name + "_" + n
// (the first n not yet taken), in the format of the preference
// "Ausgabeformat" (BMP for anything but "png" and "jpg"), and tells where.
// The shown page, the screen, the hit map and the elements stay as they were;
// so does the working folder. A folder or file that cannot be made or read
// is told, and the export stops there; a folder it made and wrote nothing
// into is removed again.
void exportProject();
