/*
 * Groups the export's elements by page in one pass over the active list, draws one page by finding
 * its run in that grouping, then frames the drawn page on a fixed-size white sheet with a title
 * block. groupExportPages must run first, against the same list renderExportPage later reads.
 */
#include "render/sheet.h"

#include "model/model.h"
#include "render/symbol_files.h"

#include <algorithm>

ExportPages groupExportPages(long long pageCount) {
    ExportPages pages;
    const ElementList& list = activeList();
    // Elements whose page is outside 1..pageCount, including 0 or negative, are left out.
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].page >= 1 && list[i].page <= pageCount) pages.entries.emplace_back(list[i].page, uint32_t(i));
    // Positions ascend within a page, so sorting the pairs keeps list order.
    std::sort(pages.entries.begin(), pages.entries.end());
    return pages;
}

bool renderExportPage(const ExportPages& pages, int32_t page, Raster& target, const FallbackFont& fallback,
                      FileFailure& failure) {
    const ElementList& list = activeList();
    const SymbolFilePass pass;
    // (page, 0) sorts before every entry of that page, so the search lands on its first element; a
    // page with no entries ends the loop at once.
    auto at = std::lower_bound(pages.entries.begin(), pages.entries.end(), std::make_pair(page, uint32_t(0)));
    for (; at != pages.entries.end() && at->first == page; ++at)
        if (!drawElement(list[at->second], target, false, fallback, failure)) return false;
    return true;
}

TextFont loadTitleFont() {
    TextFont font = loadTextFont("Arial", 10);
    return font.valid() ? font : loadTextFont("sans-serif", 10);
}

void composeSheet(const Raster& page, const TitleBlock& title, const TextFont& titleFont, Raster& sheet) {
    // The sheet's memory is kept from one page to the next.
    sheet.width = sheetWidth;
    sheet.height = sheetHeight;
    // Three bytes per pixel: 910 x 641 x 3 = 1,749,930 bytes.
    sheet.pixels.resize(size_t(sheetWidth) * sheetHeight * 3);
    // White goes down first because the buffer may still hold the previous page's pixels.
    fillBox(sheet, 0, 0, sheetWidth, sheetHeight, colourWhite);
    blitRaster(sheet, page, sheetPageX, sheetPageY);

    // The frame round the page and the title block's outline, in this order.
    static constexpr int frame[8][4] = {
        {14, 31, 14, 640},  {15, 602, 15, 640},   {14, 31, 896, 31},  {896, 31, 896, 640},
        {895, 602, 895, 640}, {16, 622, 896, 622}, {14, 639, 896, 639}, {14, 640, 896, 640},
    };
    for (const auto& l : frame) drawSolidLine(sheet, l[0], l[1], l[2], l[3], colourBlack);

    drawText(sheet, titleFont, title.name, 17, 607, colourBlack);
    drawText(sheet, titleFont, title.drafter, 17, 624, colourBlack);
    // The dividers at x 320 and 650 split the bottom row into three cells, each text starting two
    // pixels right of its line.
    drawSolidLine(sheet, 320, 622, 320, 640, colourBlack);
    drawText(sheet, titleFont, title.dates, 322, 624, colourBlack);
    drawSolidLine(sheet, 650, 622, 650, 640, colourBlack);
    drawText(sheet, titleFont, title.page, 652, 624, colourBlack);
}
