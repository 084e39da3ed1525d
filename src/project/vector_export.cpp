/*
 * Turns the active project's pages into vector output through cairo. The PDF and SVG writers
 * stream cairo's bytes through toSink into the ByteSink that writeFileAtomically supplies, so a
 * drawing or write failure inside the callback leaves the target unwritten. Each writer groups the
 * pages once, builds one painter with the fallback font, then has drawVectorSheet draw every
 * requested page with its own title block. drawProjectSheet draws one page into a caller's context
 * instead, for printing.
 */
#include "project/vector_export.h"

#include "base/atomic_file.h"
#include "base/messages.h"
#include "project/export.h"
#include "render/page_redraw.h"

#include <cairo-pdf.h>
#include <cairo-svg.h>

namespace {

// The sheet sits on the paper with this margin all round, in points.
constexpr double paperMargin = 18;

// Hands each chunk cairo produces to the ByteSink passed as the closure; a refused chunk becomes a
// write error in the surface status, which the writers check after finishing the surface.
cairo_status_t toSink(void* closure, const unsigned char* data, unsigned int length) {
    const ByteSink& out = *static_cast<const ByteSink*>(closure);
    return out(reinterpret_cast<const char*>(data), length) ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
}

// The document's date is the project's creation date ("DD.MM.YYYY"), so the
// same project gives the same bytes however often and whenever it is
// exported; a date that does not read as one gives a fixed one.
std::string documentDate(const std::string& dotted) {
    // Checks only the length, the two dots and that every character is a digit or dot; day, month
    // and year are then reordered by position into year-month-day form.
    const bool shaped = dotted.size() == 10 && dotted[2] == '.' && dotted[5] == '.' &&
                        dotted.find_first_not_of("0123456789.") == std::string::npos;
    if (!shaped) return "2000-01-01T00:00:00";
    return dotted.substr(6, 4) + "-" + dotted.substr(3, 2) + "-" + dotted.substr(0, 2) + "T00:00:00";
}

const char* const creatorText = "Vorquill 2.0_1 Beta";

// Page numbers 1 through pageCount in order; empty when the count is zero or less.
std::vector<int32_t> allPages() {
    std::vector<int32_t> pages;
    for (int32_t p = 1; p <= pageNumberValue(activeRecord().pageCount); ++p) pages.push_back(p);
    return pages;
}

}  // namespace

FileFailure writeProjectPdf(const std::string& target, Paper paper) { return writeProjectPdf(target, paper, allPages()); }
FileFailure writeProjectSvgs(const std::string& folder) { return writeProjectSvgs(folder, allPages()); }

// Fits the sheet with no margin, since the printer's area is already the printable page; save and
// restore leave the caller's transform as it was.
FileFailure drawProjectSheet(cairo_t* cr, VectorPainter& painter, int32_t page, double width, double height) {
    const ExportPages pages = groupExportPages(pageNumberValue(activeRecord().pageCount));
    cairo_save(cr);
    fitSheet(cr, width, height, 0);
    FileFailure failure;
    drawVectorSheet(cr, painter, pages, page, titleBlockOf(activeRecord(), page), failure);
    cairo_restore(cr);
    return failure;
}

FileFailure writeProjectPdf(const std::string& target, Paper paper, const std::vector<int32_t>& pageList) {
    const ProjectRecord& record = activeRecord();
    const ExportPages pages = groupExportPages(pageNumberValue(record.pageCount));
    VectorPainter painter = makeVectorPainter(readFallbackFont());
    const PaperSize size = paperSize(paper);
    FileFailure failure;
    const bool written = writeFileAtomically(target, [&](const ByteSink& sink) {
        cairo_surface_t* pdf =
            cairo_pdf_surface_create_for_stream(toSink, const_cast<ByteSink*>(&sink), size.width, size.height);
        cairo_pdf_surface_set_metadata(pdf, CAIRO_PDF_METADATA_TITLE, record.name.c_str());
        cairo_pdf_surface_set_metadata(pdf, CAIRO_PDF_METADATA_AUTHOR, record.drafter.c_str());
        cairo_pdf_surface_set_metadata(pdf, CAIRO_PDF_METADATA_SUBJECT, record.name.c_str());
        cairo_pdf_surface_set_metadata(pdf, CAIRO_PDF_METADATA_CREATOR, creatorText);
        const std::string date = documentDate(record.createdDate);
        cairo_pdf_surface_set_metadata(pdf, CAIRO_PDF_METADATA_CREATE_DATE, date.c_str());
        cairo_pdf_surface_set_metadata(pdf, CAIRO_PDF_METADATA_MOD_DATE, date.c_str());
        cairo_t* cr = cairo_create(pdf);
        bool ok = true;
        // Stops at the first page drawVectorSheet refuses; a false return makes
        // writeFileAtomically discard the file.
        for (size_t i = 0; ok && i < pageList.size(); ++i) {
            const int32_t page = pageList[i];
            cairo_save(cr);
            fitSheet(cr, size.width, size.height, paperMargin);
            ok = drawVectorSheet(cr, painter, pages, page, titleBlockOf(record, page), failure);
            cairo_restore(cr);
            // Called after restore so each listed page becomes its own paper page under the
            // original transform.
            cairo_show_page(cr);
        }
        cairo_destroy(cr);
        // Finishing flushes the last bytes through toSink, so a refused write only shows in the
        // status read after this.
        cairo_surface_finish(pdf);
        ok = ok && cairo_surface_status(pdf) == CAIRO_STATUS_SUCCESS;
        cairo_surface_destroy(pdf);
        return ok;
    });
    // A drawing failure is reported ahead of the write failure it also causes.
    if (failure.failed()) return failure;
    if (!written) return {FatalReport::FileWrite, target};
    return {};
}

FileFailure writeProjectSvgs(const std::string& folder, const std::vector<int32_t>& pageList) {
    const ProjectRecord& record = activeRecord();
    const ExportPages pages = groupExportPages(pageNumberValue(record.pageCount));
    VectorPainter painter = makeVectorPainter(readFallbackFont());
    for (const int32_t page : pageList) {
        // The folder is joined without a separator, so it must be empty or end in a slash.
        const std::string target = folder + std::to_string(page) + ".svg";
        FileFailure failure;
        const bool written = writeFileAtomically(target, [&](const ByteSink& sink) {
            cairo_surface_t* svg =
                cairo_svg_surface_create_for_stream(toSink, const_cast<ByteSink*>(&sink), sheetWidth, sheetHeight);
            cairo_svg_surface_restrict_to_version(svg, CAIRO_SVG_VERSION_1_1);
            cairo_t* cr = cairo_create(svg);
            bool ok = drawVectorSheet(cr, painter, pages, page, titleBlockOf(record, page), failure);
            cairo_destroy(cr);
            cairo_surface_finish(svg);
            ok = ok && cairo_surface_status(svg) == CAIRO_STATUS_SUCCESS;
            cairo_surface_destroy(svg);
            return ok;
        });
        // Stops at the first failing page; files already written for earlier pages stay.
        if (failure.failed()) return failure;
        if (!written) return {FatalReport::FileWrite, target};
    }
    return {};
}
