// The starter symbol library. Each symbol is described in data/symbols/ as a
// list of drawing primitives in pixel coordinates of a box whose sides are
// whole grid steps plus one pixel, so that both outer grid lines belong to
// the symbol and every connection point lands on a page grid point once the
// symbol's top-left corner is placed on one. The primitives are rasterised
// here pixel by pixel (pure black and white, one-pixel strokes); the three
// further variants are exact pixel rotations of the first, never redrawn.
#include "gen_data.h"
#include "render/raster.h"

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

struct Glyph {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> ink;
};
using GlyphSet = std::map<std::string, Glyph>;

constexpr int variantCount = 4;
const uint32_t gridColour = colourBlue;  // the first-run grid colour of the page

// --- glyphs --------------------------------------------------------------

// A glyph is "glyph <character>" followed by rows of 'X' (ink) and '.'.
GlyphSet readGlyphs(const std::string& path) {
    GlyphSet glyphs;
    Glyph* current = nullptr;
    const SourceLine* header = nullptr;
    auto finish = [&]() {
        if (current && current->height == 0) failAt(*header, "glyph without rows");
    };
    std::vector<SourceLine> lines = readSourceLines(path);
    for (const SourceLine& line : lines) {
        if (line.words[0] == "glyph") {
            finish();
            expectWords(line, 2, 2);
            const std::string& key = line.words[1];
            if (glyphs.count(key)) failAt(line, "glyph '" + key + "' defined twice");
            current = &glyphs[key];
            header = &line;
            continue;
        }
        if (!current) failAt(line, "glyph rows before the first 'glyph' line");
        if (line.words.size() != 1 || line.text.find_first_not_of("X.") != std::string::npos)
            failAt(line, "a glyph row holds only 'X' and '.'");
        int w = int(line.text.size());
        if (current->height > 0 && w != current->width) failAt(line, "glyph rows differ in length");
        current->width = w;
        current->height += 1;
        for (char c : line.text) current->ink.push_back(c == 'X' ? 1 : 0);
    }
    finish();
    if (glyphs.empty()) throw GenError(path + ": no glyphs");
    return glyphs;
}

// Splits UTF-8 text into characters so that glyph names like "Ω" work.
std::vector<std::string> utf8Characters(const SourceLine& line, const std::string& text) {
    std::vector<std::string> chars;
    for (size_t i = 0; i < text.size();) {
        unsigned char c = (unsigned char)text[i];
        size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (len == 0 || i + len > text.size()) failAt(line, "text is not valid UTF-8");
        chars.push_back(text.substr(i, len));
        i += len;
    }
    return chars;
}

// --- rasterising -----------------------------------------------------------

struct Canvas {
    Mask mask;
    const SourceLine* line = nullptr;  // the primitive being drawn, for messages

    void ink(int x, int y) {
        if (x < 0 || y < 0 || x >= mask.width || y >= mask.height)
            failAt(*line, "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") lies outside the " +
                              std::to_string(mask.width) + " x " + std::to_string(mask.height) + " symbol box");
        mask.ink[size_t(y) * size_t(mask.width) + size_t(x)] = 1;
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

struct Symbol {
    std::string name;
    Mask mask;
    std::vector<std::pair<int, int>> pins;
};

Symbol readSymbol(const std::string& path, const std::string& name, const GlyphSet& glyphs) {
    std::vector<SourceLine> lines = readSourceLines(path);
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
    std::vector<const SourceLine*> pinLines;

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
        } else if (op == "text") {  // x y scale text: glyphs side by side, one blank column between
            expectWords(l, 5, 5);
            int x = wordToInt(l, 1), y = wordToInt(l, 2), scale = wordToInt(l, 3);
            if (scale < 1 || scale > 4) failAt(l, "text scale must be 1 to 4");
            for (const std::string& ch : utf8Characters(l, l.words[4])) {
                auto it = glyphs.find(ch);
                if (it == glyphs.end()) failAt(l, "no glyph for '" + ch + "'");
                const Glyph& g = it->second;
                for (int gy = 0; gy < g.height; ++gy)
                    for (int gx = 0; gx < g.width; ++gx)
                        if (g.ink[size_t(gy) * size_t(g.width) + size_t(gx)])
                            for (int sy = 0; sy < scale; ++sy)
                                for (int sx = 0; sx < scale; ++sx) c.ink(x + gx * scale + sx, y + gy * scale + sy);
                x += (g.width + 1) * scale;
            }
        } else if (op == "pin") {  // a connection point; checked once everything is drawn
            expectWords(l, 3, 3);
            sym.pins.emplace_back(wordToInt(l, 1), wordToInt(l, 2));
            pinLines.push_back(&l);
        } else if (op == "size") {
            failAt(l, "'size' given twice");
        } else {
            failAt(l, "unknown primitive '" + op + "'");
        }
    }

    // Connection points must sit on the grid and be reached by a stroke,
    // or wires drawn on the page would miss the symbol.
    if (sym.pins.empty()) throw GenError(path + ": a symbol needs at least one 'pin'");
    for (size_t k = 0; k < sym.pins.size(); ++k) {
        auto [x, y] = sym.pins[k];
        if (x % gridStep != 0 || y % gridStep != 0) failAt(*pinLines[k], "pin is not on a grid point");
        if (x < 0 || y < 0 || x >= c.mask.width || y >= c.mask.height) failAt(*pinLines[k], "pin outside the symbol box");
        if (!c.mask.at(x, y)) failAt(*pinLines[k], "no stroke reaches the pin");
    }
    sym.mask = std::move(c.mask);
    return sym;
}

// Turns a mask by 90 degrees clockwise as seen on the screen: the top-left
// pixel goes to the top-right corner. Grid points stay grid points because
// both sides are whole grid steps plus one.
Mask rotateClockwise(const Mask& m) {
    Mask r;
    r.width = m.height;
    r.height = m.width;
    r.ink.resize(m.ink.size());
    for (int y = 0; y < r.height; ++y)
        for (int x = 0; x < r.width; ++x) r.ink[size_t(y) * size_t(r.width) + size_t(x)] = m.at(y, m.height - 1 - x);
    return r;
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

void writeSymbol(const Symbol& sym, const std::string& folder) {
    makeFolders(folder);
    writeOutputFile(folder + sym.name + ".txt", std::to_string(variantCount) + "\n");
    Mask m = sym.mask;
    for (int v = 1; v <= variantCount; ++v) {
        std::string base = folder + std::to_string(v);
        if (!saveBmp(base + "000.bmp", previewPicture(m, colourBlack))) throw GenError(base + "000.bmp: cannot write file");
        // The second picture shows the symbol in the tool-preview red.
        if (!saveBmp(base + "001.bmp", previewPicture(m, colourRed))) throw GenError(base + "001.bmp: cannot write file");
        writeOutputFile(base + ".lst", maskFileBytes(m));
        m = rotateClockwise(m);
    }
}

}  // namespace

void makeSymbolLibrary(const std::string& dataDir, const std::string& programDir,
                       const std::vector<std::string>& folderNames) {
    std::string sourceDir = dataDir + "symbols/";
    GlyphSet glyphs = readGlyphs(sourceDir + "glyphs.txt");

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
        Symbol sym = readSymbol(sourceDir + name + ".sym", name, glyphs);
        writeSymbol(sym, libraryDir + name + "/");
    }
}
