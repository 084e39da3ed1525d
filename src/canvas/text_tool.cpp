// The text tool: one line of text per click, horizontal or turned a quarter
// to read from bottom to top.
#include "canvas/canvas.h"
#include "canvas/tools.h"
#include "base/messages.h"
#include "base/shell.h"
#include "base/ui.h"
#include "model/model.h"
#include "render/renderer.h"

#include <algorithm>

// A font that is not installed is drawn in the stand-in the page uses for
// it: a preview in nothing would show the page through where the text goes.
bool loadTextToolFont() {
    textTool.textFontHandle = textFontOrStandIn(canvas.textFont, canvas.textSize, pageFallbackFont());
    return textTool.textFontHandle.valid();
}

bool buildTurnedText() {
    const std::string base = shell.imagesFolder + "karte.bmp";
    if (!loadImageFile(base, textTool.textSourcePicture)) {
        noticeReport(FatalReport::ImageLoad, base);
        return false;
    }
    if (!textTool.textFontHandle.valid()) loadTextToolFont();
    int w = 0, h = 0;
    measureText(textTool.textFontHandle, canvas.textContent, w, h);
    textTool.textWidth = w;
    textTool.textHeight = h;
    // A text without extent (nothing but zero-width characters) turns into an
    // empty picture: there is nothing to place, and no reason to end the run.
    if (w <= 0 || h <= 0) {
        textTool.textSourcePicture = Raster{};
        textTool.turnedText = Raster{};
        return true;
    }

    // Red glyphs on black, then a black-and-white mask of them: anti-aliased
    // edges count as text above a red of 100.
    textTool.textSourcePicture = makeRaster(w, h, colourBlack);
    drawText(textTool.textSourcePicture, textTool.textFontHandle, canvas.textContent, 0, 0, colourRed);
    // The scratch mask is page-sized: a longer text goes through it a page
    // width at a time, so the whole length is turned, as the page redraw
    // turns whatever part of it lands on the page. Rows below the mask's
    // height stay white there and here.
    const int mh = std::min(h, textMaskHeight);
    textTool.turnedText = makeRaster(h, w, colourWhite);
    for (int first = 0; first < w; first += textMaskWidth) {
        const int mw = std::min(w - first, textMaskWidth);
        for (int y = 0; y < mh; ++y) {
            const uint8_t* src = textTool.textSourcePicture.at(first, y);
            for (int x = 0; x < mw; ++x) textMask[y][x] = src[3 * x] > 100 ? 1 : 0;
        }
        for (int y = 0; y < mh; ++y)
            for (int x = 0; x < mw; ++x)
                if (textMask[y][x] == 1) setPixel(textTool.turnedText, y, w - 1 - (first + x), colourRed);
    }
    return true;
}

namespace {

const TextFont& toolFont() {
    if (!textTool.textFontHandle.valid()) loadTextToolFont();
    return textTool.textFontHandle;
}

// The turned text with its red pixels in black, opaque: the white of its box
// covers what lies beneath.
void placeTurnedText(int left, int top) {
    const Raster& t = textTool.turnedText;
    const long long x0 = std::max(0LL, -(long long)left), y0 = std::max(0LL, -(long long)top);
    const long long x1 = std::min<long long>(t.width, (long long)pageImage.width - left);
    const long long y1 = std::min<long long>(t.height, (long long)pageImage.height - top);
    for (long long y = y0; y < y1; ++y) {
        const uint8_t* s = t.at(int(x0), int(y));
        uint8_t* d = pageImage.at(int(left + x0), int(top + y));
        for (long long x = x0; x < x1; ++x, s += 3, d += 3) {
            if (s[2] <= 100) d[0] = d[1] = d[2] = 0;
            else { d[0] = s[0]; d[1] = s[1]; d[2] = s[2]; }
        }
    }
}

// The inclusive box (x0..x1, y0..y1), limited to the hit map's raster.
void writeCellBox(long long x0, long long y0, long long x1, long long y1, int32_t n) {
    x0 = std::max(x0, 0LL);
    y0 = std::max(y0, 0LL);
    x1 = std::min(x1, (long long)hitMapWidth - 1);
    y1 = std::min(y1, (long long)hitMapHeight - 1);
    for (long long y = y0; y <= y1; ++y)
        for (long long x = x0; x <= x1; ++x) hitMapCells[y][x] = n;
}

}  // namespace

void textPreview() {
    canvas.previewShown = 1;
    snapToStep(canvas.textStep, canvas.firstX, canvas.firstY);
    if (canvas.textVertical == 1)
        blitRaster(displayImage, textTool.turnedText, canvas.firstX, canvas.firstY);
    else
        drawText(displayImage, toolFont(), canvas.textContent, canvas.firstX, canvas.firstY, colourRed);
    uiShowCanvas(CanvasPicture::Display);
    copyRaster(displayImage, pageImage);
}

void placeTextAtPointer() {
    snapToStep(canvas.textStep, canvas.firstX, canvas.firstY);
    PendingElement& p = canvas.pendingElement;
    p.kind = kindKeyword(ElementKind::Text);
    p.snapStep = std::to_string(canvas.textStep);
    p.formOrText = canvas.textContent;
    p.styleOrFont = canvas.textFont;
    p.sizeOrLibrary = std::to_string(canvas.textSize);
    const std::string catalogName = builtInCatalogName(ElementKind::Text);

    const long long x = canvas.firstX, y = canvas.firstY;
    if (canvas.textVertical != 1) {
        const TextFont& font = toolFont();
        drawText(pageImage, font, canvas.textContent, x, y, colourBlack);
        measureText(font, canvas.textContent, textTool.textWidth, textTool.textHeight);
        p.variant = 1;
        insertPending(catalogName);
        writeCellBox(x, y, x + textTool.textWidth, y + textTool.textHeight, canvas.lastAddedNumber);
    } else {
        placeTurnedText(canvas.firstX, canvas.firstY);
        p.variant = 2;
        insertPending(catalogName);
        writeCellBox(x, y, x + textTool.turnedText.width, y + textTool.turnedText.height, canvas.lastAddedNumber);
    }
}

void textClick() {
    placeTextAtPointer();
    commitView();
    finishEdit();
}
