// Print-quality output of the active project: one PDF of all its pages, one
// SVG per page, and a page drawn for a printer, all through the vector page
// renderer. The files hold no time of their making, so the same project
// gives the same bytes on every run.
#pragma once
#include <cairo.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/file_failure.h"
#include "render/vector.h"

// Pages 1..pageCount of the active project as one PDF at `target`, one paper
// page per sheet, written atomically: title (project name), author
// (drafter), subject and creator in its metadata. The first element that
// cannot be drawn stops it (nothing is written) and comes back; so does a
// file that cannot be written. Leaves the record's current page as it was.
FileFailure writeProjectPdf(const std::string& target, Paper paper);
// The same for the listed pages only, in the order given.
FileFailure writeProjectPdf(const std::string& target, Paper paper, const std::vector<int32_t>& pages);

// Page n of the active project as `folder` + n + ".svg" (folder "" or ending
// in "/"), each written atomically; the sheet at one unit per sheet pixel.
FileFailure writeProjectSvgs(const std::string& folder);
FileFailure writeProjectSvgs(const std::string& folder, const std::vector<int32_t>& pages);

// Page `page` of the active project as its sheet, fitted into the
// width x height area of `cr` (a printer's page, in its units).
FileFailure drawProjectSheet(cairo_t* cr, VectorPainter& painter, int32_t page, double width, double height);
