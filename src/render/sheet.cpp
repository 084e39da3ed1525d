#include "render/sheet.h"

#include "model/model.h"

bool renderExportPage(Raster& target, const FallbackFont& fallback, std::string& unreadableFile) {
    const std::string& currentPage = activeRecord().currentPage;
    for (const DrawingElement& e : activeList())
        if (pageMatches(e.page, currentPage) && !drawElement(e, target, false, fallback, &unreadableFile))
            return false;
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
    sheet.pixels.resize(size_t(sheetWidth) * sheetHeight * 3);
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
    drawSolidLine(sheet, 320, 622, 320, 640, colourBlack);
    drawText(sheet, titleFont, title.dates, 322, 624, colourBlack);
    drawSolidLine(sheet, 650, 622, 650, 640, colourBlack);
    drawText(sheet, titleFont, title.page, 652, 624, colourBlack);
}
