#include "render/symbol_build.h"

#include "base/atomic_file.h"
#include "base/paths.h"
#include "base/shell.h"
#include "base/work_folder.h"
#include "render/raster.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <utility>

namespace {

constexpr int gridStep = 10;

using Points = std::vector<std::pair<int, int>>;

// --- rasterising -----------------------------------------------------------

// The pixels of a one-pixel line, both end points included (Bresenham).
template <typename Ink>
void linePixels(int x1, int y1, int x2, int y2, Ink&& ink) {
    int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
    int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
    int err = dx + dy, x = x1, y = y1;
    for (;;) {
        ink(x, y);
        if (x == x2 && y == y2) break;
        int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

// Offsets of a midpoint circle of radius r around the origin, in the order
// of the pairs (dx, dy), each once.
Points circleOffsets(int r) {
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

// The smallest integer not below num / den (den != 0), exactly.
long long ceilDiv(long long num, long long den) {
    if (den < 0) {
        num = -num;
        den = -den;
    }
    const long long q = num / den;
    return q + (num % den > 0 ? 1 : 0);
}

// The inside of a polygon by the even-odd rule, row by row: a pixel (px, py)
// is inside when an odd number of the edges that cross row py (one end above
// it, y > py, the other not) cross it to the right of px, compared exactly
// in integers. An edge crosses to the right of px for every px below the
// smallest integer t at or past its crossing, so each edge flips the parity
// of the pixels left of its t: one flip per crossing marked in the row, and
// the runs read off in one pass. Only edges spanning the row are looked at
// (an active list), so a polygon of many corners costs its crossings and its
// pixels, not corners times pixels. `fill` gets each run of inside pixels
// from x0 to x1, rows from the top, runs from the left.
template <typename Fill>
void fillPolygonRows(const Points& poly, Fill&& fill) {
    struct Edge {
        int top, bottom;  // the rows py it crosses: top <= py < bottom
        int xi, yi, xj, yj;
    };
    std::vector<Edge> edges;
    edges.reserve(poly.size());
    int left = poly.front().first, right = left;
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        auto [xi, yi] = poly[i];
        auto [xj, yj] = poly[j];
        left = std::min(left, xi);
        right = std::max(right, xi);
        if (yi == yj) continue;  // never one end above a row and the other not
        edges.push_back({std::min(yi, yj), std::max(yi, yj), xi, yi, xj, yj});
    }
    if (edges.empty()) return;
    std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.top < b.top; });
    // flips[k]: the parity of edges whose t is left + k; the last slot holds
    // those right of every corner. The pixels inside a polygon lie between
    // its leftmost and rightmost corner.
    const size_t width = size_t((long long)right - left + 1);
    std::vector<uint8_t> flips(width + 1);
    std::vector<const Edge*> active;
    size_t next = 0;
    long long y = edges.front().top;
    while (next < edges.size() || !active.empty()) {
        if (active.empty() && edges[next].top > y) y = edges[next].top;
        while (next < edges.size() && edges[next].top <= y) active.push_back(&edges[next++]);
        active.erase(std::remove_if(active.begin(), active.end(), [&](const Edge* e) { return e->bottom <= y; }),
                     active.end());
        std::fill(flips.begin(), flips.end(), 0);
        uint8_t all = 0;
        for (const Edge* e : active) {
            const long long num = (long long)(e->xj - e->xi) * (y - e->yi);
            const long long t = e->xi + ceilDiv(num, (long long)e->yj - e->yi);
            if (t <= left) continue;  // right of no pixel of the row
            flips[t > right ? width : size_t(t - left)] ^= 1;
            all ^= 1;
        }
        // Pixel k has the flips of the slots after it: all of them but the
        // ones up to its own.
        uint8_t upTo = 0;
        long long runFrom = -1;
        for (size_t k = 0; k < width; ++k) {
            upTo ^= flips[k];
            const bool inside = (all ^ upTo) != 0;
            if (inside && runFrom < 0) runFrom = left + (long long)k;
            if (!inside && runFrom >= 0) {
                fill(runFrom, left + (long long)k - 1, y);
                runFrom = -1;
            }
        }
        if (runFrom >= 0) fill(runFrom, (long long)right, y);
        ++y;
    }
}

Points pointsOf(const std::vector<int>& v) {
    Points pts;
    for (size_t i = 0; i + 1 < v.size(); i += 2) pts.emplace_back(v[i], v[i + 1]);
    return pts;
}

template <typename Ink>
void outline(const Points& pts, Ink& ink) {
    for (size_t k = 0; k < pts.size(); ++k) {
        auto a = pts[k], b = pts[(k + 1) % pts.size()];
        linePixels(a.first, a.second, b.first, b.second, ink);
    }
}

// Every pixel a shape inks, in the order it inks them, wherever they lie.
// A shape whose values do not fit its kind (only a drawing made in code can
// have one) inks nothing.
template <typename Ink>
void drawShape(const SymbolShape& s, Ink&& ink) {
    const std::vector<int>& v = s.values;
    switch (s.kind) {
    case ShapeKind::Line: {  // open polyline
        const Points pts = pointsOf(v);
        for (size_t k = 1; k < pts.size(); ++k)
            linePixels(pts[k - 1].first, pts[k - 1].second, pts[k].first, pts[k].second, ink);
        break;
    }
    case ShapeKind::Polygon:  // closed outline
        if (v.size() >= 6) outline(pointsOf(v), ink);
        break;
    case ShapeKind::Solid: {  // filled polygon with its outline
        if (v.size() < 6) break;
        const Points pts = pointsOf(v);
        fillPolygonRows(pts, [&](long long from, long long to, long long y) {
            for (long long x = from; x <= to; ++x) ink(int(x), int(y));
        });
        outline(pts, ink);
        break;
    }
    case ShapeKind::Dashed: {  // on off x1 y1 x2 y2
        if (v.size() != 6 || v[0] < 1 || v[1] < 1) break;
        const int period = v[0] + v[1];
        int k = 0;
        linePixels(v[2], v[3], v[4], v[5], [&](int x, int y) {
            if (k++ % period < v[0]) ink(x, y);
        });
        break;
    }
    case ShapeKind::Rect:
    case ShapeKind::Box: {  // x y w h: pixels x..x+w, y..y+h
        if (v.size() != 4) break;
        const int x = v[0], y = v[1], w = v[2], h = v[3];
        for (int yy = y; yy <= y + h; ++yy)
            for (int xx = x; xx <= x + w; ++xx)
                if (s.kind == ShapeKind::Box || yy == y || yy == y + h || xx == x || xx == x + w) ink(xx, yy);
        break;
    }
    case ShapeKind::Circle:
    case ShapeKind::Disc: {  // cx cy r
        if (v.size() != 3 || v[2] < 1) break;
        const int cx = v[0], cy = v[1];
        const Points offs = circleOffsets(v[2]);
        if (s.kind == ShapeKind::Circle) {
            for (auto [dx, dy] : offs) ink(cx + dx, cy + dy);
        } else {
            // Every row between the outline's outermost pixels.
            std::map<int, int> reach;
            for (auto [dx, dy] : offs) reach[dy] = std::max(reach[dy], std::abs(dx));
            for (auto [dy, r2] : reach)
                for (int dx = -r2; dx <= r2; ++dx) ink(cx + dx, cy + dy);
        }
        break;
    }
    case ShapeKind::Arc: {  // cx cy r, from and to in degrees counter-clockwise, 0 = right, 90 = up
        if (v.size() != 3 || v[2] < 1) break;
        double span = std::fmod(s.to - s.from + 720.0, 360.0);
        if (span == 0 && s.to != s.from) span = 360.0;
        for (auto [dx, dy] : circleOffsets(v[2])) {
            double a = std::fmod(offsetAngle(dx, dy) - s.from + 720.0, 360.0);
            if (a <= span + 1e-9 || a >= 360.0 - 1e-9) ink(v[0] + dx, v[1] + dy);
        }
        break;
    }
    }
}

SymbolMask emptyMask(int width, int height) {
    SymbolMask m;
    m.width = std::max(width, 0);
    m.height = std::max(height, 0);
    m.ink.assign(size_t(m.width) * size_t(m.height), 0);
    return m;
}

bool inside(const SymbolMask& m, long long x, long long y) { return x >= 0 && y >= 0 && x < m.width && y < m.height; }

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

SymbolMask placeMask(const SymbolMask& m, SymbolPlacement p) {
    const bool swapped = p.turns % 2 == 1;
    SymbolMask r = emptyMask(swapped ? m.height : m.width, swapped ? m.width : m.height);
    for (int y = 0; y < m.height; ++y)
        for (int x = 0; x < m.width; ++x)
            if (m.at(x, y)) {
                auto [px, py] = placeDoubled(2 * x, 2 * y, m.width, m.height, p);
                r.ink[size_t(py / 2) * size_t(r.width) + size_t(px / 2)] = 1;
            }
    return r;
}

// A label upright with its top-left at (x, y); what falls outside the mask is left out.
void drawLabel(SymbolMask& m, const SymbolLabel& label, int x, int y) {
    forEachLabelRun(label, x, y, [&](long long rx, long long ry, int w, int h) {
        const long long x0 = std::max<long long>(rx, 0), x1 = std::min<long long>(rx + w, m.width);
        const long long y0 = std::max<long long>(ry, 0), y1 = std::min<long long>(ry + h, m.height);
        for (long long yy = y0; yy < y1; ++yy)
            for (long long xx = x0; xx < x1; ++xx) m.ink[size_t(yy) * size_t(m.width) + size_t(xx)] = 1;
    });
}

// A part of a mask: columns x0 .. x1 - 1, rows y0 .. y1 - 1.
struct Area {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// Where a label with its top-left at (x, y) can ink a mask.
Area labelArea(const SymbolMask& m, const SymbolLabel& label, int x, int y) {
    return {int(std::clamp<long long>(x, 0, m.width)), int(std::clamp<long long>(y, 0, m.height)),
            int(std::clamp<long long>((long long)x + label.width, 0, m.width)),
            int(std::clamp<long long>((long long)y + label.height, 0, m.height))};
}

// The first ink pixel of `b` on or next to an ink pixel of `a` within
// `area`, scanning `a` row by row; false when there is none.
bool touching(const SymbolMask& a, const Area& area, const SymbolMask& b, int& atX, int& atY) {
    for (int y = area.y0; y < area.y1; ++y)
        for (int x = area.x0; x < area.x1; ++x) {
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

}  // namespace

SymbolMask strokeMask(const SymbolDrawing& drawing, std::vector<int>* drawnBy) {
    SymbolMask m = emptyMask(drawing.width, drawing.height);
    if (drawnBy) drawnBy->assign(m.ink.size(), -1);
    for (size_t i = 0; i < drawing.shapes.size(); ++i)
        drawShape(drawing.shapes[i], [&](int x, int y) {
            if (!inside(m, x, y)) return;
            const size_t at = size_t(y) * size_t(m.width) + size_t(x);
            m.ink[at] = 1;
            if (drawnBy && (*drawnBy)[at] < 0) (*drawnBy)[at] = int(i);
        });
    return m;
}

SymbolMask variantMask(const SymbolDrawing& drawing, int variant) {
    const SymbolPlacement p = placementOfVariant(variant);
    SymbolMask m = placeMask(strokeMask(drawing), p);
    for (const SymbolLabel& label : drawing.labels) {
        int x = 0, y = 0;
        placedLabelOrigin(drawing.width, drawing.height, label, p, x, y);
        drawLabel(m, label, x, y);
    }
    return m;
}

std::vector<SymbolRuleBreak> checkSymbolRules(const SymbolDrawing& drawing) {
    std::vector<SymbolRuleBreak> breaks;
    auto add = [&](SymbolRule rule, SymbolItem item, int index, int line, int variant, int x, int y) {
        SymbolRuleBreak b;
        b.rule = rule;
        b.item = item;
        b.index = index;
        b.line = line;
        b.variant = variant;
        b.x = x;
        b.y = y;
        breaks.push_back(b);
    };

    // Nothing outside the box: the first pixel of each shape that leaves it.
    const SymbolMask box = emptyMask(drawing.width, drawing.height);
    for (size_t i = 0; i < drawing.shapes.size(); ++i) {
        const SymbolShape& s = drawing.shapes[i];
        bool told = false;
        drawShape(s, [&](int x, int y) {
            if (told || inside(box, x, y)) return;
            add(SymbolRule::OutsideBox, SymbolItem::Shape, int(i), s.line, 1, x, y);
            told = true;
        });
    }
    std::vector<int> drawnBy;
    const SymbolMask strokes = strokeMask(drawing, &drawnBy);

    // Connection points must sit on the grid and be reached by a stroke, or
    // wires drawn on the page would miss the symbol.
    if (drawing.pins.empty()) add(SymbolRule::NoPin, SymbolItem::None, -1, 0, 1, 0, 0);
    std::set<std::pair<int, int>> pinSet;
    for (size_t k = 0; k < drawing.pins.size(); ++k) {
        const SymbolPin& pin = drawing.pins[k];
        pinSet.emplace(pin.x, pin.y);
        SymbolRule rule;
        if (pin.x % gridStep != 0 || pin.y % gridStep != 0) rule = SymbolRule::PinOffGrid;
        else if (!inside(strokes, pin.x, pin.y)) rule = SymbolRule::PinOutsideBox;
        else if (!strokes.at(pin.x, pin.y)) rule = SymbolRule::PinUnreached;
        else continue;
        add(rule, SymbolItem::Pin, int(k), pin.line, 1, pin.x, pin.y);
    }

    // Wires run along grid lines, so a stroke on the box's outer pixels away
    // from a pin would merge with a wire passing by: the first such pixel of
    // each shape, row by row.
    std::set<int> onBorder;
    for (int y = 0; y < strokes.height; ++y)
        for (int x = 0; x < strokes.width; ++x) {
            const bool border = x == 0 || y == 0 || x == strokes.width - 1 || y == strokes.height - 1;
            if (!border || !strokes.at(x, y) || pinSet.count({x, y})) continue;
            const int shape = drawnBy[size_t(y) * size_t(strokes.width) + size_t(x)];
            if (!onBorder.insert(shape).second) continue;
            add(SymbolRule::StrokeOnBorder, SymbolItem::Shape, shape, drawing.shapes[size_t(shape)].line, 1, x, y);
        }

    // Every variant places its labels upright where their centres turn to. A
    // label there must stay inside the box, off its border, and one blank
    // pixel away from every stroke and every other label: a minus sign run
    // into a lead reads as part of the drawing.
    if (drawing.labels.empty()) return breaks;
    for (int v = 1; v <= drawing.variants; ++v) {
        const SymbolPlacement p = placementOfVariant(v);
        const SymbolMask placed = placeMask(strokes, p);
        SymbolMask labels = emptyMask(placed.width, placed.height);
        SymbolMask own = labels;  // one label at a time, blank outside its area
        for (size_t j = 0; j < drawing.labels.size(); ++j) {
            const SymbolLabel& label = drawing.labels[j];
            int x = 0, y = 0;
            placedLabelOrigin(drawing.width, drawing.height, label, p, x, y);
            if (x < 1 || y < 1 || (long long)x + label.width > placed.width - 1 ||
                (long long)y + label.height > placed.height - 1)
                add(SymbolRule::TextLeavesBox, SymbolItem::Label, int(j), label.line, v, x, y);
            drawLabel(own, label, x, y);
            const Area area = labelArea(own, label, x, y);
            int atX = 0, atY = 0;
            if (touching(own, area, placed, atX, atY))
                add(SymbolRule::TextTouchesStroke, SymbolItem::Label, int(j), label.line, v, atX, atY);
            if (touching(own, area, labels, atX, atY))
                add(SymbolRule::TextTouchesText, SymbolItem::Label, int(j), label.line, v, atX, atY);
            for (int yy = area.y0; yy < area.y1; ++yy)
                for (int xx = area.x0; xx < area.x1; ++xx) {
                    const size_t i = size_t(yy) * size_t(own.width) + size_t(xx);
                    labels.ink[i] |= own.ink[i];
                    own.ink[i] = 0;
                }
        }
    }
    return breaks;
}

std::string maskFileBytes(const SymbolMask& mask) {
    std::string out;
    out.reserve(8 + mask.ink.size() * 4);
    auto put = [&](int32_t v) {
        const uint32_t u = uint32_t(v);
        for (int i = 0; i < 4; ++i) out.push_back(char((u >> (8 * i)) & 0xFF));
    };
    put(mask.width);
    put(mask.height);
    for (uint8_t v : mask.ink) put(v);
    return out;
}

std::string symbolPictureBytes(const SymbolMask& mask, uint32_t inkColour, uint32_t gridColour) {
    Raster r = makeRaster(mask.width, mask.height, colourWhite);
    for (int y = 0; y < mask.height; ++y)
        for (int x = 0; x < mask.width; ++x)
            if (mask.at(x, y)) setPixel(r, x, y, inkColour);
    // The dots last, over strokes too, exactly as the settings dialog
    // repaints them when the grid colour changes, so a repaint with the same
    // colour leaves the file unchanged.
    for (int y = 0; y < mask.height; y += gridStep)
        for (int x = 0; x < mask.width; x += gridStep) setPixel(r, x, y, gridColour);
    std::string out;
    encodeBmp(r, out);
    return out;
}

std::vector<SymbolFile> symbolFileSet(const SymbolDrawing& drawing, const std::string& kind,
                                      const std::string& description, uint32_t gridColour) {
    std::vector<SymbolFile> files;
    files.push_back({kind + ".txt", std::to_string(drawing.variants) + "\n"});
    // The description goes along, so that print-quality output draws the
    // symbol's shapes rather than its pixels.
    files.push_back({kind + ".sym", description});
    for (int v = 1; v <= drawing.variants; ++v) {
        const SymbolMask m = variantMask(drawing, v);
        const std::string n = std::to_string(v);
        files.push_back({n + "000.bmp", symbolPictureBytes(m, colourBlack, gridColour)});
        // The second picture shows the symbol in the tool-preview red.
        files.push_back({n + "001.bmp", symbolPictureBytes(m, colourRed, gridColour)});
        files.push_back({n + ".lst", maskFileBytes(m)});
    }
    return files;
}

// --- saving ------------------------------------------------------------------

namespace {

// A symbol folder being written, and (on a file system that cannot swap two
// names in one step) the folder a replace moved aside.
const char* const symbolWorkEnding = ".symbol~";
const char* const replacedEnding = ".replaced~";

bool anyName(const std::string&) { return true; }

// The files written in full into `folder`, then all forced to disk: the
// disk gets every file's bytes before the first wait. 0, or the errno of the
// first failure with the file's name in `failedName`.
int writeDurably(const std::string& folder, const std::vector<SymbolFile>& files, std::string& failedName) {
    std::vector<int> open;
    int failed = 0;
    for (const SymbolFile& f : files) {
        const int fd = ::open((folder + f.name).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) failed = errno;
        else open.push_back(fd);
        for (size_t done = 0; done < f.bytes.size() && !failed;) {
            const ssize_t n = ::write(fd, f.bytes.data() + done, f.bytes.size() - done);
            if (n > 0) done += size_t(n);
            else if (n < 0 && errno != EINTR) failed = errno;
            else if (n == 0) failed = EIO;
        }
        if (failed) {
            failedName = f.name;
            break;
        }
        // Starts the writing of this file's bytes without waiting for it.
        ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
    }
    for (size_t i = 0; i < open.size(); ++i) {
        if (!failed && ::fsync(open[i]) != 0) {
            failed = errno;
            failedName = files[i].name;
        }
        if (::close(open[i]) != 0 && !failed) {
            failed = errno;
            failedName = files[i].name;
        }
    }
    return failed;
}

int syncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno;
    const int failed = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    return failed;
}

bool isRealFolder(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A replaced symbol folder with everything in it; a link is removed, never
// followed, so nothing outside the library is touched.
void removeReplacedFolder(const std::string& folder, int depth = 0) {
    if (!isRealFolder(folder) || depth > 8) return;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(dir))
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) names.push_back(entry->d_name);
    ::closedir(dir);
    for (const std::string& name : names) {
        const std::string path = folder + "/" + name;
        if (isRealFolder(path)) removeReplacedFolder(path, depth + 1);
        else ::unlink(path.c_str());
    }
    ::rmdir(folder.c_str());
}

FileFailure saveFailure(const std::string& shown, int code) { return {FatalReport::FileWrite, shown, code}; }

// The name of a symbol folder: one plain name that is not hidden, as the
// work folders beside it are.
bool isSymbolFolderName(const std::string& name) { return isPlainName(name) && name[0] != '.'; }

}  // namespace

int removeStaleSymbolWork(const std::string& libraryFolder) {
    const std::string library = withTrailingSlash(libraryFolder);
    int cleared = 0;
    // A replace cut short between its two renames left the old folder aside
    // and none under the symbol's name: the old one goes back.
    forEachStaleWorkFolder(library, {replacedEnding}, [&](const std::string& aside, const char* ending) {
        const std::string base = parseWorkFolderName(fileNameOf(aside), ending).base;
        const bool whole = base.size() < NAME_MAX - 64 && isSymbolFolderName(base);
        if (whole && !nameTaken(library + base)) {
            if (renameWithoutReplacing(aside, library + base) == 0) ++cleared;
            return;
        }
        if (!whole) return;  // whose it was is unknown: kept
        removeReplacedFolder(aside);
        if (!nameTaken(aside)) ++cleared;
    });
    forEachStaleWorkFolder(library, {symbolWorkEnding}, [&](const std::string& work, const char*) {
        removeWorkFolder(work, anyName);
        if (!nameTaken(work)) ++cleared;
    });
    return cleared;
}

FileFailure saveSymbolFolder(const std::string& libraryFolder, const std::string& kind,
                             const std::vector<SymbolFile>& files, bool replace) {
    const std::string library = withTrailingSlash(libraryFolder);
    const std::string target = library + kind;
    if (!isSymbolFolderName(kind)) return saveFailure(target, EINVAL);
    for (const SymbolFile& f : files)
        if (!isPlainName(f.name)) return saveFailure(target + "/" + f.name, EINVAL);
    removeStaleSymbolWork(library);
    // Only a folder is ever replaced, and never through a link.
    if (nameTaken(target) && (!replace || !isRealFolder(target))) return saveFailure(target, EEXIST);

    const std::string work = makeWorkFolder(library, kind, symbolWorkEnding);
    if (work.empty()) return saveFailure(target, errno);
    std::string failedName;
    if (const int failed = writeDurably(work, files, failedName)) {
        removeWorkFolder(work, anyName);
        return saveFailure(target + "/" + failedName, failed);
    }
    std::string made = work;
    made.pop_back();
    if (const int failed = syncFolder(made)) {
        removeWorkFolder(work, anyName);
        return saveFailure(target, failed);
    }

    int failed = renameWithoutReplacing(made, target);
    if (failed == EEXIST && replace && isRealFolder(target)) {
        // The two folders swap names in one step: under the symbol's name
        // stands the old folder or the new one, never neither.
        if (::renameat2(AT_FDCWD, made.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) == 0) {
            failed = 0;
            removeReplacedFolder(made);
        } else if (errno != EINVAL && errno != ENOSYS) {
            failed = errno;
        } else {
            // Moved aside under a name the next save or start puts back
            // should this process die before the new folder takes its place.
            std::string aside = makeWorkFolder(library, kind, replacedEnding);
            failed = aside.empty() ? errno : 0;
            if (!failed) {
                aside.pop_back();
                // Onto the empty folder just made, which a rename replaces.
                failed = ::rename(target.c_str(), aside.c_str()) == 0 ? 0 : errno;
            }
            if (!failed) {
                failed = renameWithoutReplacing(made, target);
                if (failed) ::rename(aside.c_str(), target.c_str());
                else removeReplacedFolder(aside);
            }
        }
    }
    if (failed) {
        removeWorkFolder(work, anyName);
        return saveFailure(target, failed);
    }
    syncFolder(library);
    return {};
}

void removeStaleSymbolWorkInEveryLibrary() {
    std::vector<std::string> libraries;
    if (DIR* dir = ::opendir(shell.symbolFolder.c_str())) {
        while (const dirent* entry = ::readdir(dir))
            if (entry->d_name[0] != '.' && isRealFolder(shell.symbolFolder + entry->d_name))
                libraries.push_back(shell.symbolFolder + entry->d_name + "/");
        ::closedir(dir);
    }
    for (const std::string& library : libraries) removeStaleSymbolWork(library);
}

bool symbolFolderWhole(const std::string& libraryFolder, const std::string& kind) {
    if (!isSymbolFolderName(kind)) return false;
    const std::string folder = withTrailingSlash(libraryFolder) + kind + "/";
    const long long size = fileSize(folder + kind + ".sym");
    std::string description;
    SymbolDrawing drawing;
    if (size < 0 || size > maxSymbolDescriptionBytes || !readWholeFile(folder + kind + ".sym", description) ||
        !readSymbolDrawing(description, drawing) || !checkSymbolRules(drawing).empty())
        return false;
    for (const SymbolFile& f : symbolFileSet(drawing, kind, description, colourBlack)) {
        const std::string path = folder + f.name;
        if (f.name.size() > 4 && f.name.compare(f.name.size() - 4, 4, ".bmp") == 0) {
            if (fileSize(path) != (long long)f.bytes.size()) return false;
            continue;
        }
        std::string bytes;
        if (!readWholeFile(path, bytes) || bytes != f.bytes) return false;
    }
    return true;
}
