#include "render/vector.h"

#include "base/atomic_file.h"
#include "base/messages.h"
#include "base/paths.h"
#include "base/shell.h"
#include "render/linestyle.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

const char* paperKeyword(Paper paper) { return paper == Paper::A3 ? "a3" : "a4"; }

std::optional<Paper> paperFromKeyword(std::string_view keyword) {
    for (Paper p : paperValues)
        if (keyword == paperKeyword(p)) return p;
    return std::nullopt;
}

PaperSize paperSize(Paper paper) {
    // ISO 216 in points (1/72 inch), the long side across.
    return paper == Paper::A3 ? PaperSize{1190.55, 841.89} : PaperSize{841.89, 595.28};
}

VectorPainter makeVectorPainter(const FallbackFont& fallback) {
    VectorPainter painter;
    painter.fallback = fallback;
    painter.titleFont = loadTitleFont();
    return painter;
}

namespace {

// Shapes reaching no further than this beyond the page are drawn; the rest
// of a line is cut off before it is dashed, so a damaged file's line of four
// billion pixels costs what its part on the page costs.
constexpr double reach = 4;

void fillPixels(cairo_t* cr, double x, double y, double w, double h) {
    cairo_rectangle(cr, x, y, w, h);
    cairo_fill(cr);
}

// The style's pattern as cairo dashes, in pixel steps: the on and off runs
// of the pixel renderer's bit patterns, starting with the first pixel on.
std::vector<double> dashesOf(LineStyle style) {
    switch (style) {
    case LineStyle::Dotted: return {1, 1};
    case LineStyle::Dashed: return {3, 3};
    case LineStyle::DashDot: return {3, 2, 1, 2};
    case LineStyle::Solid: break;
    }
    return {};
}

// The black shapes of a page's elements, gathered into one path per kind:
// a dense page's thousands of separate fills and strokes would cost a PDF an
// operator and a graphics state each and its reader as many paint steps.
// Everything of an element is black, so the order among them does not show;
// the gathered shapes are painted before anything white (a turned text's
// box) and at the end of the page. A dash pattern starts afresh with every
// line of a path, as each line's own pattern does on the screen.
struct Ink {
    cairo_t* cr = nullptr;
    std::vector<std::array<double, 4>> boxes;                // x, y, width, height
    std::array<std::vector<std::array<double, 4>>, 4> lines;  // by style: from x, y to x, y; one page pixel a step

    void box(double x, double y, double w, double h) { boxes.push_back({x, y, w, h}); }
    void paint() {
        if (!boxes.empty()) {
            cairo_new_path(cr);
            for (const auto& b : boxes) cairo_rectangle(cr, b[0], b[1], b[2], b[3]);
            cairo_fill(cr);
            boxes.clear();
        }
        for (LineStyle style : lineStyles) {
            auto& segments = lines[size_t(style)];
            if (segments.empty()) continue;
            cairo_save(cr);
            cairo_new_path(cr);
            for (const auto& l : segments) {
                cairo_move_to(cr, l[0], l[1]);
                cairo_line_to(cr, l[2], l[3]);
            }
            const std::vector<double> dashes = dashesOf(style);
            cairo_set_dash(cr, dashes.data(), int(dashes.size()), 0);
            cairo_set_line_width(cr, 1);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
            cairo_stroke(cr);
            cairo_restore(cr);
            segments.clear();
        }
    }
};

// A line of pixel steps: step k's pixel centre is start + k * step, for k =
// 0..last. Each step is one pixel long along the line, so the dashes are the
// pixel patterns stretched to the step's length, and the stroke ends half a
// step beyond the first and last centre, as the pixels do.
void strokeSteps(Ink& ink, double sx, double sy, double dx, double dy, long long last, LineStyle style) {
    if (last < 0) return;
    // The steps whose pixels can touch the page.
    double kFrom = 0, kTo = double(last);
    const double lo[2] = {-reach, -reach}, hi[2] = {pageWidth + reach, pageHeight + reach};
    const double p[2] = {sx, sy}, d[2] = {dx, dy};
    for (int a = 0; a < 2; ++a) {
        if (d[a] == 0) {
            if (p[a] < lo[a] || p[a] > hi[a]) return;
            continue;
        }
        double k1 = (lo[a] - p[a]) / d[a], k2 = (hi[a] - p[a]) / d[a];
        if (k1 > k2) std::swap(k1, k2);
        kFrom = std::max(kFrom, std::ceil(k1));
        kTo = std::min(kTo, std::floor(k2));
    }
    if (kFrom > kTo) return;
    const double unit = std::hypot(dx, dy);
    if (unit == 0) {  // one pixel
        ink.box(sx - 0.5, sy - 0.5, 1, 1);
        return;
    }
    const std::vector<double> dashes = dashesOf(style);
    double period = 0;
    for (double v : dashes) period += v;
    // Started a whole number of periods early, the pattern lies as it does
    // from the first step; those steps lie off the page.
    if (period > 0) kFrom -= std::fmod(kFrom, period);
    const std::array<double, 4> line{sx + (kFrom - 0.5) * dx, sy + (kFrom - 0.5) * dy, sx + (kTo + 0.5) * dx,
                                     sy + (kTo + 0.5) * dy};
    if (dashes.empty() || unit == 1) {
        ink.lines[size_t(style)].push_back(line);
        return;
    }
    // A slanted patterned line has steps longer than a page pixel: dashes of its own.
    cairo_t* cr = ink.cr;
    cairo_save(cr);
    std::vector<double> scaled;
    for (double v : dashes) scaled.push_back(v * unit);
    cairo_set_dash(cr, scaled.data(), int(scaled.size()), 0);
    cairo_set_line_width(cr, 1);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    cairo_new_path(cr);
    cairo_move_to(cr, line[0], line[1]);
    cairo_line_to(cr, line[2], line[3]);
    cairo_stroke(cr);
    cairo_restore(cr);
}

// From pixel (x1, y1) towards (x2, y2) along a row or a column, the second
// left out, patterned as the pixel renderer's axis lines are.
void styledAxisLine(Ink& ink, int32_t x1, int32_t y1, int32_t x2, int32_t y2, LineStyle style) {
    const bool vertical = x1 == x2;
    const long long a = vertical ? y1 : x1, b = vertical ? y2 : x2;
    if (a == b) return;
    const double dir = b > a ? 1 : -1;
    const long long steps = std::llabs(b - a);
    if (vertical) strokeSteps(ink, x1 + 0.5, y1 + 0.5, 0, dir, steps - 1, style);
    else strokeSteps(ink, x1 + 0.5, y1 + 0.5, dir, 0, steps - 1, style);
}

// Both ends included, stepped along the longer axis (y when both are equal).
void anyAngleLine(Ink& ink, int32_t x1, int32_t y1, int32_t x2, int32_t y2, LineStyle style) {
    const long long dx = (long long)x2 - x1, dy = (long long)y2 - y1;
    const long long n = std::max(std::llabs(dx), std::llabs(dy));
    if (n == 0) {
        strokeSteps(ink, x1 + 0.5, y1 + 0.5, 0, 0, 0, style);
        return;
    }
    strokeSteps(ink, x1 + 0.5, y1 + 0.5, double(dx) / double(n), double(dy) / double(n), n, style);
}

// A solid run of pixels from one end to the other, both included.
void solidAxisRun(Ink& ink, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    const double left = std::max<double>(std::min(x1, x2), -reach), right = std::min<double>(std::max(x1, x2), pageWidth + reach);
    const double top = std::max<double>(std::min(y1, y2), -reach), bottom = std::min<double>(std::max(y1, y2), pageHeight + reach);
    if (left > right || top > bottom) return;
    ink.box(left, top, right - left + 1, bottom - top + 1);
}

void solidLine(Ink& ink, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    if (x1 == x2 || y1 == y2) solidAxisRun(ink, x1, y1, x2, y2);
    else anyAngleLine(ink, x1, y1, x2, y2, LineStyle::Solid);
}

void lineElement(Ink& ink, const DrawingElement& e) {
    const LineStyle style = lineStyleOf(e.styleOrFont);
    if (isKeyword(e.formOrText, "gerade")) {
        if (isKeyword(e.styleOrFont, lineStyleKeyword(LineStyle::Solid))) solidLine(ink, e.x1, e.y1, e.x2, e.y2);
        else if (style != LineStyle::Solid) styledAxisLine(ink, e.x1, e.y1, e.x2, e.y2, style);
        return;
    }
    anyAngleLine(ink, e.x1, e.y1, e.x2, e.y2, style);
}

void rectangleElement(Ink& ink, const DrawingElement& e) {
    const int32_t x1 = e.x1, y1 = e.y1, x2 = e.x2, y2 = e.y2;
    if (isKeyword(e.styleOrFont, lineStyleKeyword(LineStyle::Solid))) {
        solidAxisRun(ink, x1, y1, x2, y1);
        solidAxisRun(ink, x1, y2, x2, y2);
        solidAxisRun(ink, x1, y1, x1, y2);
        solidAxisRun(ink, x2, y1, x2, y2);
        return;
    }
    const std::optional<LineStyle> style = lineStyleFromKeyword(e.styleOrFont);
    if (!style) return;  // an unknown keyword draws nothing, as on the screen
    styledAxisLine(ink, x1, y1, x2, y1, *style);
    styledAxisLine(ink, x1, y2, x2, y2, *style);
    styledAxisLine(ink, x1, y1, x1, y2, *style);
    styledAxisLine(ink, x2, y1, x2, y2, *style);
}

bool farOff(long long x, long long y, long long size) {
    return x > pageWidth + reach || y > pageHeight + reach || x + size < -reach || y + size < -reach;
}

void textElement(Ink& ink, VectorPainter& painter, SurfaceText& surfaceText, const DrawingElement& e) {
    cairo_t* cr = ink.cr;
    const TextFont font = textFontOrStandIn(e.styleOrFont, pageNumberValue(e.sizeOrLibrary), painter.fallback);
    int w = 0, h = 0;
    measureText(font, e.formOrText, w, h);
    if (farOff(e.x1, e.y1, std::max(w, h))) return;
    cairo_save(cr);
    if (e.variant == 1) {
        cairo_translate(cr, e.x1, e.y1);
    } else {
        // Turned a quarter counter-clockwise, reading from bottom to top, on
        // its own white box, as the screen shows it.
        ink.paint();
        cairo_set_source_rgb(cr, 1, 1, 1);
        fillPixels(cr, e.x1, e.y1, h, w);
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_translate(cr, e.x1, double(e.y1) + w);
        cairo_rotate(cr, -M_PI / 2);
    }
    showSurfaceText(surfaceText, cr, font, e.formOrText);
    cairo_restore(cr);
}

// ---- Symbols ---------------------------------------------------------------------

// Maps a point of the described box (pixel centres at +0.5) to the variant's
// box: mirrored first, then turned clockwise, as the variants are made.
cairo_matrix_t placementMatrix(const SymbolDrawing& d, SymbolPlacement p) {
    cairo_matrix_t m;
    cairo_matrix_init_identity(&m);
    double width = d.width, height = d.height;
    if (p.mirrored) {
        cairo_matrix_t flip;
        cairo_matrix_init(&flip, -1, 0, 0, 1, width, 0);
        cairo_matrix_multiply(&m, &m, &flip);
    }
    for (int k = 0; k < p.turns; ++k) {
        cairo_matrix_t turn;  // (u, v) -> (height - v, u)
        cairo_matrix_init(&turn, 0, 1, -1, 0, height, 0);
        cairo_matrix_multiply(&m, &m, &turn);
        std::swap(width, height);
    }
    return m;
}

void pathThrough(cairo_t* cr, const std::vector<int>& v, size_t first, bool close) {
    for (size_t i = first; i + 1 < v.size(); i += 2) {
        if (i == first) cairo_move_to(cr, v[i] + 0.5, v[i + 1] + 0.5);
        else cairo_line_to(cr, v[i] + 0.5, v[i + 1] + 0.5);
    }
    if (close) cairo_close_path(cr);
}

void strokeOnePixel(cairo_t* cr) {
    cairo_set_line_width(cr, 1);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_SQUARE);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
    cairo_stroke(cr);
}

void drawShape(cairo_t* cr, const SymbolShape& s) {
    const std::vector<int>& v = s.values;
    switch (s.kind) {
    case ShapeKind::Line:
        pathThrough(cr, v, 0, false);
        strokeOnePixel(cr);
        break;
    case ShapeKind::Polygon:
        pathThrough(cr, v, 0, true);
        strokeOnePixel(cr);
        break;
    case ShapeKind::Solid:
        pathThrough(cr, v, 0, true);
        cairo_fill_preserve(cr);
        strokeOnePixel(cr);
        break;
    case ShapeKind::Dashed: {
        // Stepped like a line of the page: the pattern counts pixel steps.
        const double dx = v[4] - v[2], dy = v[5] - v[3];
        const double n = std::max(std::fabs(dx), std::fabs(dy));
        if (n == 0) {
            fillPixels(cr, v[2], v[3], 1, 1);
            break;
        }
        const double unit = std::hypot(dx, dy) / n;
        const double dashes[2] = {v[0] * unit, v[1] * unit};
        cairo_save(cr);
        cairo_set_dash(cr, dashes, 2, 0);
        cairo_set_line_width(cr, 1);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
        cairo_move_to(cr, v[2] + 0.5 - 0.5 * dx / n, v[3] + 0.5 - 0.5 * dy / n);
        cairo_line_to(cr, v[4] + 0.5 + 0.5 * dx / n, v[5] + 0.5 + 0.5 * dy / n);
        cairo_stroke(cr);
        cairo_restore(cr);
        break;
    }
    case ShapeKind::Rect: {
        const double x = v[0], y = v[1], w = v[2], h = v[3];
        fillPixels(cr, x, y, w + 1, 1);
        fillPixels(cr, x, y + h, w + 1, 1);
        fillPixels(cr, x, y, 1, h + 1);
        fillPixels(cr, x + w, y, 1, h + 1);
        break;
    }
    case ShapeKind::Box: fillPixels(cr, v[0], v[1], v[2] + 1.0, v[3] + 1.0); break;
    case ShapeKind::Circle:
        cairo_new_sub_path(cr);
        cairo_arc(cr, v[0] + 0.5, v[1] + 0.5, v[2], 0, 2 * M_PI);
        strokeOnePixel(cr);
        break;
    case ShapeKind::Disc:
        cairo_new_sub_path(cr);
        cairo_arc(cr, v[0] + 0.5, v[1] + 0.5, v[2] + 0.5, 0, 2 * M_PI);
        cairo_fill(cr);
        break;
    case ShapeKind::Arc: {
        // Degrees counter-clockwise as seen, y pointing down: cairo's angles
        // run the other way.
        double span = std::fmod(s.to - s.from + 720.0, 360.0);
        if (span == 0 && s.to != s.from) span = 360.0;
        const double from = -s.from * M_PI / 180.0;
        cairo_new_sub_path(cr);
        cairo_arc_negative(cr, v[0] + 0.5, v[1] + 0.5, v[2], from, from - span * M_PI / 180.0);
        cairo_set_line_width(cr, 1);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
        cairo_stroke(cr);
        break;
    }
    }
}

void drawSymbolDrawing(Ink& ink, const SymbolDrawing& d, const DrawingElement& e) {
    cairo_t* cr = ink.cr;
    const SymbolPlacement p = placementOfVariant(e.variant);
    cairo_save(cr);
    cairo_translate(cr, e.x1, e.y1);
    const cairo_matrix_t m = placementMatrix(d, p);
    cairo_transform(cr, &m);
    for (const SymbolShape& s : d.shapes) drawShape(cr, s);
    cairo_restore(cr);
    for (const SymbolLabel& label : d.labels) {
        int x = 0, y = 0;
        placedLabelOrigin(d.width, d.height, label, p, x, y);
        forEachLabelRun(label, (long long)e.x1 + x, (long long)e.y1 + y,
                        [&](long long rx, long long ry, int w, int h) { ink.box(double(rx), double(ry), w, h); });
    }
}

// A symbol without a description, exactly as its mask sets the page's
// pixels: drawn by the pixel renderer onto a blank page, then one rectangle
// per run of set pixels.
bool drawSymbolMask(Ink& ink, VectorPainter& painter, const DrawingElement& e, FileFailure& failure) {
    static Raster scratch;
    scratch = makeRaster(pageWidth, pageHeight, colourWhite);
    if (!drawElement(e, scratch, false, painter.fallback, failure)) return false;
    for (int y = 0; y < scratch.height; ++y)
        for (int x = 0; x < scratch.width;) {
            if (scratch.at(x, y)[0] == 0xFF) {
                ++x;
                continue;
            }
            int run = 1;
            while (x + run < scratch.width && scratch.at(x + run, y)[0] != 0xFF) ++run;
            ink.box(x, y, run, 1);
            x += run;
        }
    return true;
}

bool symbolElement(Ink& ink, VectorPainter& painter, const DrawingElement& e, FileFailure& failure) {
    const std::string library = e.sizeOrLibrary.empty() ? std::string("original") : e.sizeOrLibrary;
    if (!isPlainName(library) || !isPlainName(e.kind))
        return drawSymbolMask(ink, painter, e, failure);  // refused there, and named
    const std::string path = symbolDrawingPath(library, e.kind);
    auto known = painter.drawings.find(path);
    if (known == painter.drawings.end()) {
        std::optional<SymbolDrawing> drawing;
        std::string text;
        // A description is a few hundred bytes; anything far larger is no description.
        if (readWholeFile(path, text) && text.size() < (1u << 20)) {
            SymbolDrawing d;
            if (readSymbolDrawing(text, d)) drawing = std::move(d);
        }
        known = painter.drawings.emplace(path, std::move(drawing)).first;
    }
    const bool variantDrawn = known->second && e.variant >= 1 && e.variant <= known->second->variants;
    if (!variantDrawn) return drawSymbolMask(ink, painter, e, failure);
    if (farOff(e.x1, e.y1, std::max(known->second->width, known->second->height))) return true;
    drawSymbolDrawing(ink, *known->second, e);
    return true;
}

bool drawElementOn(Ink& ink, VectorPainter& painter, SurfaceText& surfaceText, const DrawingElement& e,
                   FileFailure& failure) {
    switch (kindOf(e)) {
    case ElementKind::Line: lineElement(ink, e); break;
    case ElementKind::Rectangle: rectangleElement(ink, e); break;
    case ElementKind::Point:
        if (!farOff(e.x1, e.y1, 3)) ink.box(e.x1, e.y1, 3, 3);
        break;
    case ElementKind::Text: textElement(ink, painter, surfaceText, e); break;
    case ElementKind::Symbol: return symbolElement(ink, painter, e, failure);
    }
    return true;
}

}  // namespace

bool drawVectorElement(cairo_t* cr, VectorPainter& painter, const DrawingElement& element, FileFailure& failure) {
    SurfaceText surfaceText = beginSurfaceText(cr);
    cairo_save(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    Ink ink;
    ink.cr = cr;
    const bool ok = drawElementOn(ink, painter, surfaceText, element, failure);
    ink.paint();
    cairo_restore(cr);
    endSurfaceText(surfaceText);
    return ok;
}

bool drawVectorSheet(cairo_t* cr, VectorPainter& painter, const ExportPages& pages, int32_t page,
                     const TitleBlock& title, FileFailure& failure) {
    SurfaceText surfaceText = beginSurfaceText(cr);
    cairo_save(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    fillPixels(cr, 0, 0, sheetWidth, sheetHeight);
    cairo_set_source_rgb(cr, 0, 0, 0);

    bool ok = true;
    cairo_save(cr);
    cairo_translate(cr, sheetPageX, sheetPageY);
    cairo_rectangle(cr, 0, 0, pageWidth, pageHeight);
    cairo_clip(cr);
    const ElementList& list = activeList();
    auto at = std::lower_bound(pages.entries.begin(), pages.entries.end(), std::make_pair(page, uint32_t(0)));
    Ink ink;
    ink.cr = cr;
    for (; ok && at != pages.entries.end() && at->first == page; ++at)
        ok = drawElementOn(ink, painter, surfaceText, list[at->second], failure);
    ink.paint();
    cairo_restore(cr);

    // The frame round the page and the title block, as the picture export
    // draws them: solid runs with both ends included.
    static constexpr int frame[10][4] = {
        {14, 31, 14, 640},    {15, 602, 15, 640},   {14, 31, 896, 31},   {896, 31, 896, 640},
        {895, 602, 895, 640}, {16, 622, 896, 622},  {14, 639, 896, 639}, {14, 640, 896, 640},
        {320, 622, 320, 640}, {650, 622, 650, 640},
    };
    for (const auto& l : frame)
        fillPixels(cr, std::min(l[0], l[2]), std::min(l[1], l[3]), std::abs(l[2] - l[0]) + 1, std::abs(l[3] - l[1]) + 1);
    const struct {
        const std::string* text;
        int x, y;
    } texts[] = {{&title.name, 17, 607}, {&title.drafter, 17, 624}, {&title.dates, 322, 624}, {&title.page, 652, 624}};
    for (const auto& t : texts) {
        cairo_save(cr);
        cairo_translate(cr, t.x, t.y);
        showSurfaceText(surfaceText, cr, painter.titleFont, *t.text);
        cairo_restore(cr);
    }
    cairo_restore(cr);
    endSurfaceText(surfaceText);
    return ok;
}

void fitSheet(cairo_t* cr, double width, double height, double margin) {
    const double scale = std::min((width - 2 * margin) / sheetWidth, (height - 2 * margin) / sheetHeight);
    cairo_translate(cr, (width - sheetWidth * scale) / 2, (height - sheetHeight * scale) / 2);
    cairo_scale(cr, scale, scale);
}
