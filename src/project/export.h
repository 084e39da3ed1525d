// Export of the active project: one picture per page, in a new folder under
// the finished-projects folder.
#pragma once

// Asks first, then writes every page of the active project as a framed sheet
// with a title block into the folder finishedFolder + base name + "_" + n
// (the first n not yet a folder), in the format of the preference
// "Ausgabeformat" (BMP for anything but "png" and "jpg"), and tells where.
// The shown page, the screen, the hit map and the elements stay as they were;
// so does the working folder. A folder or file that cannot be made or read
// is told, and the export stops there.
void exportProject();
