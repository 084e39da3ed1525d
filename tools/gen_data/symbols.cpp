// The starter symbol library. Each symbol is described in data/symbols/ as a
// list of drawing primitives in pixel coordinates of a box whose sides are
// whole grid steps plus one pixel, so that both outer grid lines belong to
// the symbol and every connection point lands on a page grid point once the
// symbol's top-left corner is placed on one. The primitives are rasterised
// here pixel by pixel (pure black and white, one-pixel strokes). The further
// variants turn and mirror the drawing pixel for pixel, but not its labels:
// a label is redrawn upright where its centre lands, so that a turned motor
// still reads "M" and not "W".
#include "gen_data.h"
#include "base/atomic_file.h"
#include "render/raster.h"
#include "render/symbol_drawing.h"

#include <cmath>
#include <map>
#include <set>

namespace {

struct Mask {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> ink;  // row by row, 1 = symbol pixel
    uint8_t at(int x, int y) const { return ink[size_t(y) * size_t(width) + size_t(x)]; }
};

const uint32_t gridColour = colourBlue;  // the first-run grid colour of the page

// --- rasterising -----------------------------------------------------------

struct Canvas {
    Mask mask;
    const SourceLine* line = nullptr;  // the primitive being drawn, for messages
    std::vector<const SourceLine*> drawnBy;  // per pixel, the first primitive inking it; empty if not kept

    void ink(int x, int y) {
        if (x < 0 || y < 0 || x >= mask.width || y >= mask.height)
            failAt(*line, "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") lies outside the " +
                              std::to_string(mask.width) + " x " + std::to_string(mask.height) + " symbol box");
        size_t i = size_t(y) * size_t(mask.width) + size_t(x);
        mask.ink[i] = 1;
        if (!drawnBy.empty() && !drawnBy[i]) drawnBy[i] = line;
    }
};

// The pixels of a one-pixel line, both end points included (Bresenham).
std::vector<std::pair<int, int>> linePixels(int x1, int y1, int x2, int y2) {
    std::vector<std::pair<int, int>> pts;
    int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
    int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
    int err = dx + dy, x = x1, y = y1;
    for (;;) {
        pts.emplace_back(x, y);
        if (x == x2 && y == y2) break;
        int e2 = 2 * err;
        if (e2 >= dy) { err += dy; x += sx; }
        if (e2 <= dx) { err += dx; y += sy; }
    }
    return pts;
}

// Offsets of a midpoint circle of radius r around the origin.
std::vector<std::pair<int, int>> circleOffsets(int r) {
    std::set<std::pair<int, int>> pts;
    int x = r, y = 0, err = 1 - r;
    while (x >= y) {
        for (int sx : {-1, 1})
            for (int sy : {-1, 1}) {
                pts.emplace(sx * x, sy * y);
                pts.emplace(sx * y, sy * x);
            }
        ++y;
        if (err < 0) {
            err += 2 * y + 1;
        } else {
            --x;
            err += 2 * (y - x) + 1;
        }
    }
    return {pts.begin(), pts.end()};
}

// Angle of an offset in degrees, 0 = right, 90 = up, counter-clockwise, 0..360.
double offsetAngle(int dx, int dy) {
    double a = std::atan2(double(-dy), double(dx)) * 180.0 / M_PI;
    return a < 0 ? a + 360.0 : a;
}

bool insidePolygon(const std::vector<std::pair<int, int>>& poly, int px, int py) {
    bool inside = false;
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        auto [xi, yi] = poly[i];
        auto [xj, yj] = poly[j];
        if ((yi > py) != (yj > py)) {
            // x of the edge at row py, compared exactly in integers
            long long num = (long long)(xj - xi) * (py - yi);
            long long den = yj - yi;
            long long lhs = (long long)(px - xi) * den;
            if (den > 0 ? lhs < num : lhs > num) inside = !inside;
        }
    }
    return inside;
}

std::vector<std::pair<int, int>> pointList(const SourceLine& line, size_t first, size_t minimumPoints) {
    size_t n = line.words.size() - first;
    if (n % 2 != 0 || n / 2 < minimumPoints)
        failAt(line, "'" + line.words[0] + "' needs at least " + std::to_string(minimumPoints) + " x y pairs");
    std::vector<std::pair<int, int>> pts;
    for (size_t i = first; i < line.words.size(); i += 2) pts.emplace_back(wordToInt(line, i), wordToInt(line, i + 1));
    return pts;
}

// A label as described, laid out by the program's own label layout, so that
// the pictures and the vector drawing of a symbol read the same.
struct TextBlock {
    const SourceLine* line = nullptr;
    SymbolLabel label;
};

struct Symbol {
    std::string name;
    Mask mask;  // the drawing without its labels
    std::vector<std::pair<int, int>> pins;
    std::vector<TextBlock> texts;
    int variants = 4;
};

TextBlock readText(const SourceLine& l) {
    expectWords(l, 5, 5);
    TextBlock t;
    t.line = &l;
    t.label.x = wordToInt(l, 1);
    t.label.y = wordToInt(l, 2);
    std::string problem;
    if (!layOutLabel(l.words[4], wordToInt(l, 3), t.label, &problem)) failAt(l, problem);
    return t;
}

// Draws the label upright with its top-left at x, y.
void drawText(Canvas& c, const TextBlock& t, int x, int y) {
    c.line = t.line;
    forEachLabelRun(t.label, x, y, [&](long long rx, long long ry, int w, int h) {
        for (int yy = 0; yy < h; ++yy)
            for (int xx = 0; xx < w; ++xx) c.ink(int(rx) + xx, int(ry) + yy);
    });
}

Symbol readSymbol(const std::string& path, const std::string& name, std::vector<SourceLine>& lines) {
    lines = readSourceLines(path);
    if (lines.empty()) throw GenError(path + ": empty symbol description");
    const SourceLine& first = lines[0];
    if (first.words[0] != "size") failAt(first, "a symbol description starts with 'size <columns> <rows>'");
    expectWords(first, 3, 3);
    int cols = wordToInt(first, 1), rows = wordToInt(first, 2);
    if (cols < 1 || rows < 1 || cols > 20 || rows > 20) failAt(first, "size must be 1 to 20 grid steps each way");

    Symbol sym;
    sym.name = name;
    Canvas c;
    c.mask.width = cols * gridStep + 1;
    c.mask.height = rows * gridStep + 1;
    c.mask.ink.assign(size_t(c.mask.width) * size_t(c.mask.height), 0);
    c.drawnBy.assign(c.mask.ink.size(), nullptr);
    std::vector<const SourceLine*> pinLines;
    bool variantsGiven = false;

    for (size_t i = 1; i < lines.size(); ++i) {
        const SourceLine& l = lines[i];
        c.line = &l;
        const std::string& op = l.words[0];
        if (op == "line") {  // open polyline
            auto pts = pointList(l, 1, 2);
            for (size_t k = 1; k < pts.size(); ++k)
                for (auto [x, y] : linePixels(pts[k - 1].first, pts[k - 1].second, pts[k].first, pts[k].second))
                    c.ink(x, y);
        } else if (op == "polygon") {  // closed outline
            auto pts = pointList(l, 1, 3);
            for (size_t k = 0; k < pts.size(); ++k) {
                auto a = pts[k], b = pts[(k + 1) % pts.size()];
                for (auto [x, y] : linePixels(a.first, a.second, b.first, b.second)) c.ink(x, y);
            }
        } else if (op == "solid") {  // filled polygon with its outline
            auto pts = pointList(l, 1, 3);
            int x0 = pts[0].first, x1 = x0, y0 = pts[0].second, y1 = y0;
            for (auto [x, y] : pts) {
                x0 = std::min(x0, x); x1 = std::max(x1, x);
                y0 = std::min(y0, y); y1 = std::max(y1, y);
            }
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x)
                    if (insidePolygon(pts, x, y)) c.ink(x, y);
            for (size_t k = 0; k < pts.size(); ++k) {
                auto a = pts[k], b = pts[(k + 1) % pts.size()];
                for (auto [x, y] : linePixels(a.first, a.second, b.first, b.second)) c.ink(x, y);
            }
        } else if (op == "dashed") {  // dashed <on> <off> x1 y1 x2 y2
            expectWords(l, 7, 7);
            int on = wordToInt(l, 1), off = wordToInt(l, 2);
            if (on < 1 || off < 1) failAt(l, "dash lengths must be at least 1");
            auto pts = linePixels(wordToInt(l, 3), wordToInt(l, 4), wordToInt(l, 5), wordToInt(l, 6));
            for (size_t k = 0; k < pts.size(); ++k)
                if (int(k % size_t(on + off)) < on) c.ink(pts[k].first, pts[k].second);
        } else if (op == "rect" || op == "box") {  // x y w h: pixels x..x+w, y..y+h
            expectWords(l, 5, 5);
            int x = wordToInt(l, 1), y = wordToInt(l, 2), w = wordToInt(l, 3), h = wordToInt(l, 4);
            if (w < 0 || h < 0) failAt(l, "width and height must not be negative");
            for (int yy = y; yy <= y + h; ++yy)
                for (int xx = x; xx <= x + w; ++xx)
                    if (op == "box" || yy == y || yy == y + h || xx == x || xx == x + w) c.ink(xx, yy);
        } else if (op == "circle" || op == "disc") {  // cx cy r
            expectWords(l, 4, 4);
            int cx = wordToInt(l, 1), cy = wordToInt(l, 2), r = wordToInt(l, 3);
            if (r < 1) failAt(l, "radius must be at least 1");
            auto offs = circleOffsets(r);
            if (op == "circle") {
                for (auto [dx, dy] : offs) c.ink(cx + dx, cy + dy);
            } else {
                // Fill every row between the outline's outermost pixels.
                std::map<int, int> reach;
                for (auto [dx, dy] : offs) reach[dy] = std::max(reach[dy], std::abs(dx));
                for (auto [dy, r2] : reach)
                    for (int dx = -r2; dx <= r2; ++dx) c.ink(cx + dx, cy + dy);
            }
        } else if (op == "arc") {  // cx cy r from to: degrees, counter-clockwise, 0 = right, 90 = up
            expectWords(l, 6, 6);
            int cx = wordToInt(l, 1), cy = wordToInt(l, 2), r = wordToInt(l, 3);
            double from = wordToReal(l, 4), to = wordToReal(l, 5);
            if (r < 1) failAt(l, "radius must be at least 1");
            double span = std::fmod(to - from + 720.0, 360.0);
            if (span == 0 && to != from) span = 360.0;
            for (auto [dx, dy] : circleOffsets(r)) {
                double a = std::fmod(offsetAngle(dx, dy) - from + 720.0, 360.0);
                if (a <= span + 1e-9 || a >= 360.0 - 1e-9) c.ink(cx + dx, cy + dy);
            }
        } else if (op == "text") {  // x y scale text: drawn per variant, always upright
            sym.texts.push_back(readText(l));
        } else if (op == "pin") {  // a connection point; checked once everything is drawn
            expectWords(l, 3, 3);
            sym.pins.emplace_back(wordToInt(l, 1), wordToInt(l, 2));
            pinLines.push_back(&l);
        } else if (op == "variants") {
            expectWords(l, 2, 2);
            if (variantsGiven) failAt(l, "'variants' given twice");
            variantsGiven = true;
            sym.variants = wordToInt(l, 1);
            if (sym.variants != 2 && sym.variants != 4 && sym.variants != 8)
                failAt(l, "'variants' is 2 (as drawn and turned once), 4 (four turns) or 8 (four turns and their mirror images)");
        } else if (op == "size") {
            failAt(l, "'size' given twice");
        } else {
            failAt(l, "unknown primitive '" + op + "'");
        }
    }

    // Connection points must sit on the grid and be reached by a stroke,
    // or wires drawn on the page would miss the symbol.
    if (sym.pins.empty()) throw GenError(path + ": a symbol needs at least one 'pin'");
    std::set<std::pair<int, int>> pinSet;
    for (size_t k = 0; k < sym.pins.size(); ++k) {
        auto [x, y] = sym.pins[k];
        if (x % gridStep != 0 || y % gridStep != 0) failAt(*pinLines[k], "pin is not on a grid point");
        if (x < 0 || y < 0 || x >= c.mask.width || y >= c.mask.height) failAt(*pinLines[k], "pin outside the symbol box");
        if (!c.mask.at(x, y)) failAt(*pinLines[k], "no stroke reaches the pin");
        pinSet.insert(sym.pins[k]);
    }
    // Wires run along grid lines, so a stroke on the box's outer pixels away
    // from a pin would merge with a wire passing by.
    for (int y = 0; y < c.mask.height; ++y)
        for (int x = 0; x < c.mask.width; ++x) {
            bool border = x == 0 || y == 0 || x == c.mask.width - 1 || y == c.mask.height - 1;
            if (border && c.mask.at(x, y) && !pinSet.count({x, y}))
                failAt(*c.drawnBy[size_t(y) * size_t(c.mask.width) + size_t(x)],
                       "stroke on the border of the box at (" + std::to_string(x) + ", " + std::to_string(y) +
                           ") away from a pin; keep one free pixel inside the border");
        }
    sym.mask = std::move(c.mask);
    return sym;
}

// Where a point given in doubled coordinates (so that half-pixel centres
// stay exact) of a width x height box lands in the placed variant.
std::pair<int, int> placeDoubled(int x2, int y2, int width, int height, SymbolPlacement p) {
    if (p.mirrored) x2 = 2 * (width - 1) - x2;
    for (int k = 0; k < p.turns; ++k) {
        int nx = 2 * (height - 1) - y2, ny = x2;
        x2 = nx;
        y2 = ny;
        std::swap(width, height);
    }
    return {x2, y2};
}

Mask placeMask(const Mask& m, SymbolPlacement p) {
    Mask r;
    bool swapped = p.turns % 2 == 1;
    r.width = swapped ? m.height : m.width;
    r.height = swapped ? m.width : m.height;
    r.ink.assign(m.ink.size(), 0);
    for (int y = 0; y < m.height; ++y)
        for (int x = 0; x < m.width; ++x)
            if (m.at(x, y)) {
                auto [px, py] = placeDoubled(2 * x, 2 * y, m.width, m.height, p);
                r.ink[size_t(py / 2) * size_t(r.width) + size_t(px / 2)] = 1;
            }
    return r;
}

// The first ink pixel of `a` that has ink of `b` on it or next to it, if any.
bool touching(const Mask& a, const Mask& b, int& atX, int& atY) {
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            if (!a.at(x, y)) continue;
            for (int ny = std::max(0, y - 1); ny <= std::min(b.height - 1, y + 1); ++ny)
                for (int nx = std::max(0, x - 1); nx <= std::min(b.width - 1, x + 1); ++nx)
                    if (b.at(nx, ny)) {
                        atX = nx;
                        atY = ny;
                        return true;
                    }
        }
    return false;
}

// The variant's picture: the drawing placed, each label upright at the
// placed position of its centre. A label that would leave the box or touch
// its border there stops the build, and so does one that touches a stroke
// or another label: a minus sign run into a lead reads as part of the
// drawing, so one blank pixel parts a label's glyphs from everything else.
Mask variantMask(const Symbol& sym, int variant) {
    const SymbolPlacement p = placementOfVariant(variant);
    Canvas c;
    c.mask = placeMask(sym.mask, p);
    Mask strokes = c.mask;
    Mask labels = strokes;
    labels.ink.assign(labels.ink.size(), 0);
    for (const TextBlock& t : sym.texts) {
        int x = 0, y = 0;
        placedLabelOrigin(sym.mask.width, sym.mask.height, t.label, p, x, y);
        std::string where = "in variant " + std::to_string(variant) + " the text ";
        if (x < 1 || y < 1 || x + t.label.width > c.mask.width - 1 || y + t.label.height > c.mask.height - 1)
            failAt(*t.line, where + "leaves the box or touches its border");
        Canvas own;
        own.mask = strokes;
        own.mask.ink.assign(own.mask.ink.size(), 0);
        drawText(own, t, x, y);
        int atX = 0, atY = 0;
        for (const Mask* other : {&strokes, &labels})
            if (touching(own.mask, *other, atX, atY))
                failAt(*t.line, where + "touches " + (other == &strokes ? "a stroke" : "another text") + " at (" +
                                    std::to_string(atX) + ", " + std::to_string(atY) +
                                    "); keep one blank pixel between them");
        for (size_t i = 0; i < labels.ink.size(); ++i) labels.ink[i] |= own.mask.ink[i];
        drawText(c, t, x, y);
    }
    return c.mask;
}

std::string maskFileBytes(const Mask& m) {
    std::string out;
    out.reserve(8 + m.ink.size() * 4);
    auto put = [&](int32_t v) {
        uint32_t u = uint32_t(v);
        for (int i = 0; i < 4; ++i) out.push_back(char((u >> (8 * i)) & 0xFF));
    };
    put(m.width);
    put(m.height);
    for (uint8_t v : m.ink) put(v);
    return out;
}

// The preview picture: the symbol in `inkColour` on white, with the page's
// grid dots at every tenth pixel. The dots are painted last, over strokes
// too, exactly as the settings dialog repaints them when the grid colour
// changes, so a repaint with the same colour leaves the file unchanged.
Raster previewPicture(const Mask& m, uint32_t inkColour) {
    Raster r = makeRaster(m.width, m.height, colourWhite);
    for (int y = 0; y < m.height; ++y)
        for (int x = 0; x < m.width; ++x)
            if (m.at(x, y)) setPixel(r, x, y, inkColour);
    for (int y = 0; y < m.height; y += gridStep)
        for (int x = 0; x < m.width; x += gridStep) setPixel(r, x, y, gridColour);
    return r;
}

void writeSymbol(const Symbol& sym, const std::string& folder, const std::string& description) {
    makeFolders(folder);
    writeOutputFile(folder + sym.name + ".txt", std::to_string(sym.variants) + "\n");
    // The description goes along, so that print-quality output draws the
    // symbol's shapes rather than its pixels.
    writeOutputFile(folder + sym.name + ".sym", description);
    for (int v = 1; v <= sym.variants; ++v) {
        Mask m = variantMask(sym, v);
        std::string base = folder + std::to_string(v);
        if (!saveBmp(base + "000.bmp", previewPicture(m, colourBlack))) throw GenError(base + "000.bmp: cannot write file");
        // The second picture shows the symbol in the tool-preview red.
        if (!saveBmp(base + "001.bmp", previewPicture(m, colourRed))) throw GenError(base + "001.bmp: cannot write file");
        writeOutputFile(base + ".lst", maskFileBytes(m));
    }
}

}  // namespace

void makeSymbolLibrary(const std::string& dataDir, const std::string& programDir,
                       const std::vector<std::string>& folderNames) {
    std::string sourceDir = dataDir + "symbols/";

    std::set<std::string> described;
    for (const std::string& file : listFiles(sourceDir, ".sym")) described.insert(file.substr(0, file.size() - 4));
    std::set<std::string> listed(folderNames.begin(), folderNames.end());
    for (const std::string& name : described)
        if (!listed.count(name))
            throw GenError(sourceDir + name + ".sym: symbol is not listed in the catalogue");
    for (const std::string& name : folderNames)
        if (!described.count(name)) throw GenError(sourceDir + name + ".sym: missing description of a catalogue symbol");

    std::string libraryDir = programDir + "Objects/original/";
    for (const std::string& name : folderNames) {
        std::vector<SourceLine> lines;  // kept alive for the messages of the later checks
        Symbol sym = readSymbol(sourceDir + name + ".sym", name, lines);
        std::string description;
        if (!readWholeFile(sourceDir + name + ".sym", description)) throw GenError(sourceDir + name + ".sym: cannot read file");
        // The program reads the description again for its vector output; one
        // it would refuse would quietly fall back to the pixels there.
        SymbolDrawing drawing;
        if (!readSymbolDrawing(description, drawing) || drawing.variants != sym.variants)
            throw GenError(sourceDir + name + ".sym: the program's reader of descriptions refuses it");
        writeSymbol(sym, libraryDir + name + "/", description);
    }
}
