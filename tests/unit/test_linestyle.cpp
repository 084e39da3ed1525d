// Patterned axis lines, any-angle stepping with its hit cells, and the
// clipped solid line of the raster.
#include <gtest/gtest.h>

#include "model/model.h"
#include "render/linestyle.h"
#include "render/raster.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <set>
#include <utility>
#include <vector>

namespace {

using Points = std::vector<std::pair<long long, long long>>;

std::set<std::pair<long long, long long>> blackPixels(const Raster& r) {
    std::set<std::pair<long long, long long>> out;
    for (int y = 0; y < r.height; ++y)
        for (int x = 0; x < r.width; ++x)
            if (getPixel(r, x, y) == colourBlack) out.insert({x, y});
    return out;
}

std::set<std::pair<long long, long long>> asSet(const Points& p) { return {p.begin(), p.end()}; }

Points row(long long y, std::initializer_list<long long> xs) {
    Points p;
    for (long long x : xs) p.push_back({x, y});
    return p;
}
Points column(long long x, std::initializer_list<long long> ys) {
    Points p;
    for (long long y : ys) p.push_back({x, y});
    return p;
}

void collect(void* context, long long x, long long y) { static_cast<Points*>(context)->push_back({x, y}); }

// Pixels (in drawing order, from a pixel log) and cells of one any-angle line.
struct Stepped {
    Points cells;
    std::set<std::pair<long long, long long>> pixels;
};
Stepped stepLine(int x1, int y1, int x2, int y2, const std::string& style, int w = 60, int h = 60) {
    Raster r = makeRaster(w, h);
    Stepped s;
    drawAnyAngleLine(x1, y1, x2, y2, style, r, CellSink{collect, &s.cells});
    s.pixels = blackPixels(r);
    return s;
}

struct AxisCase {
    const char* name;
    int x1, y1, x2, y2;
    const char* style;
    Points expected;
};

}  // namespace

TEST(StyledAxisLine, PatternsDirectionsAndLeftOutEndPoint) {
    const AxisCase cases[] = {
        {"dotted left to right", 10, 5, 20, 5, "PunktPunkt", row(5, {10, 12, 14, 16, 18})},
        {"dotted right to left", 20, 5, 10, 5, "PunktPunkt", row(5, {20, 18, 16, 14, 12})},
        {"dash-dot downwards", 0, 0, 0, 17, "PunktStrich", column(0, {0, 1, 2, 5, 8, 9, 10, 13, 16})},
        {"dash-dot upwards", 0, 17, 0, 0, "PunktStrich", column(0, {17, 16, 15, 12, 9, 8, 7, 4, 1})},
        {"dashed", 0, 0, 13, 0, "StrichStrich", row(0, {0, 1, 2, 6, 7, 8, 12})},
        {"dashed leftwards", 13, 3, 0, 3, "StrichStrich", row(3, {13, 12, 11, 7, 6, 5, 1})},
        {"y2 ignored when x differs", 5, 5, 30, 9, "PunktPunkt",
         row(5, {5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25, 27, 29})},
        {"equal ends draw nothing", 7, 7, 7, 7, "PunktPunkt", {}},
        {"solid style draws nothing", 0, 4, 20, 4, "Linie", {}},
        {"unknown style draws nothing", 0, 4, 20, 4, "Zickzack", {}},
        {"clipped at the left edge keeps the pattern phase", -3, 2, 8, 2, "StrichStrich", row(2, {3, 4, 5})},
    };
    for (const AxisCase& c : cases) {
        Raster r = makeRaster(40, 40);
        drawStyledAxisLine(c.x1, c.y1, c.x2, c.y2, c.style, r);
        EXPECT_EQ(blackPixels(r), asSet(c.expected)) << c.name;
    }
}

TEST(AnyAngleLine, HalfStepsRoundToEvenPixelsAndTruncatedCells) {
    Stepped s = stepLine(0, 0, 10, 5, "Linie");
    const long long pixelRows[] = {0, 0, 1, 2, 2, 2, 3, 4, 4, 4, 5};
    const long long cellRows[] = {0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5};
    Points pixels, cells;
    for (int i = 0; i <= 10; ++i) {
        pixels.push_back({i, pixelRows[i]});
        cells.push_back({i, cellRows[i]});
    }
    EXPECT_EQ(s.pixels, asSet(pixels));
    EXPECT_EQ(s.cells, cells);
}

TEST(AnyAngleLine, RoundingAppliesToTheWholeCoordinate) {
    // From an odd row the halves land on different pixels than rounding the
    // offset alone would give: 1.5 -> 2, 2.5 -> 2, 4.5 -> 4, 5.5 -> 6.
    Stepped down = stepLine(0, 1, 10, 6, "Linie");
    const long long rows[] = {1, 2, 2, 2, 3, 4, 4, 4, 5, 6, 6};
    Points pixels;
    for (int i = 0; i <= 10; ++i) pixels.push_back({i, rows[i]});
    EXPECT_EQ(down.pixels, asSet(pixels));

    // Upwards the cells truncate towards the first point.
    Stepped up = stepLine(0, 20, 10, 15, "Linie");
    const long long upRows[] = {20, 20, 19, 18, 18, 18, 17, 16, 16, 16, 15};
    const long long upCells[] = {20, 20, 19, 19, 18, 18, 17, 17, 16, 16, 15};
    Points upPixels, upCellPoints;
    for (int i = 0; i <= 10; ++i) {
        upPixels.push_back({i, upRows[i]});
        upCellPoints.push_back({i, upCells[i]});
    }
    EXPECT_EQ(up.pixels, asSet(upPixels));
    EXPECT_EQ(up.cells, upCellPoints);
}

TEST(AnyAngleLine, SlopeIsA32BitFloat) {
    // 7/10 as a float is 0.699999988: step 5 lies just below 3.5 and rounds
    // down, and the last cell truncates 6.99999988 to row 6 while the last
    // pixel still reaches row 7.
    Stepped s = stepLine(0, 0, 10, 7, "Linie");
    EXPECT_TRUE(s.pixels.count({5, 3}));
    EXPECT_FALSE(s.pixels.count({5, 4}));
    EXPECT_TRUE(s.pixels.count({10, 7}));
    ASSERT_EQ(s.cells.size(), 11u);
    EXPECT_EQ(s.cells.back(), std::make_pair(10LL, 6LL));
}

TEST(AnyAngleLine, EqualDeltasStepAlongYInEitherDirection) {
    Stepped forward = stepLine(0, 0, 4, 4, "Linie");
    Stepped backward = stepLine(4, 4, 0, 0, "Linie");
    Points diagonal = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}};
    EXPECT_EQ(forward.pixels, asSet(diagonal));
    EXPECT_EQ(backward.pixels, asSet(diagonal));
    EXPECT_EQ(forward.cells, diagonal);
    EXPECT_EQ(backward.cells, Points(diagonal.rbegin(), diagonal.rend()));
}

TEST(AnyAngleLine, PatternsCountStepsAndKeepEveryCell) {
    Stepped dashed = stepLine(0, 0, 20, 1, "StrichStrich");
    std::set<long long> xs;
    for (auto& p : dashed.pixels) xs.insert(p.first);
    EXPECT_EQ(xs, (std::set<long long>{0, 1, 2, 6, 7, 8, 12, 13, 14, 18, 19, 20}));
    EXPECT_EQ(dashed.cells.size(), 21u);

    struct { const char* style; std::set<long long> steps; } patterns[] = {
        {"PunktPunkt", {0, 2, 4, 6, 8, 10, 12, 14, 16}},
        {"PunktStrich", {0, 1, 2, 5, 8, 9, 10, 13, 16}},
        {"Linie", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}},
        {"irgendwas", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}},
    };
    for (auto& p : patterns) {
        Stepped s = stepLine(3, 30, 5, 14, p.style);  // y-major, upwards
        std::set<long long> steps;
        for (auto& px : s.pixels) steps.insert(30 - px.second);
        EXPECT_EQ(steps, p.steps) << p.style;
        EXPECT_EQ(s.cells.size(), 17u) << p.style;
    }
}

TEST(AnyAngleLine, CoincidentEndPointsGiveOnePixelAndOneCell) {
    for (const char* style : {"Linie", "PunktPunkt", "PunktStrich", "StrichStrich"}) {
        Stepped s = stepLine(9, 8, 9, 8, style);
        EXPECT_EQ(s.pixels, (std::set<std::pair<long long, long long>>{{9, 8}})) << style;
        EXPECT_EQ(s.cells, (Points{{9, 8}})) << style;
    }
}

TEST(AnyAngleLine, FarOffEndPointsDrawOnlyTheVisibleSteps) {
    Raster r = makeRaster(100, 100);
    Points cells;
    drawAnyAngleLine(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, "Linie", r, CellSink{collect, &cells});
    // dx == dy: every step is on the diagonal.
    EXPECT_EQ(getPixel(r, 50, 50), colourBlack);
    EXPECT_EQ(getPixel(r, 50, 51), colourWhite);
    EXPECT_EQ(blackPixels(r).size(), 100u);
    for (auto& c : cells) {
        EXPECT_EQ(c.first, c.second);
        EXPECT_TRUE(c.first >= 0 && c.first < hitMapWidth && c.second < hitMapHeight);
    }
    EXPECT_FALSE(cells.empty());

    // x-major from the far right: step i = INT32_MAX - x, so the dash-dot
    // phase at column x is (7 - x) mod 8; i * slope stays just below 3.5.
    Raster flat = makeRaster(100, 100);
    drawAnyAngleLine(INT32_MAX, 0, INT32_MIN, 7, "PunktStrich", flat);
    std::set<std::pair<long long, long long>> expected;
    for (long long x = 0; x < 100; ++x) {
        long long k = (7 - x % 8 + 8) % 8;
        if (k <= 2 || k == 5) expected.insert({x, 3});
    }
    EXPECT_EQ(blackPixels(flat), expected);
    // y-major with a slope of 2^-32: every visible step stays in column 0.
    Raster steep = makeRaster(100, 100);
    drawAnyAngleLine(0, INT32_MAX, 1, INT32_MIN, "Linie", steep);
    expected.clear();
    for (long long y = 0; y < 100; ++y) expected.insert({0, y});
    EXPECT_EQ(blackPixels(steep), expected);
}

TEST(AnyAngleLine, ClippedWalkMatchesTheFullWalk) {
    // Long line crossing the raster; reference: every step of the stepping
    // rule from the first end point, computed directly.
    const int x1 = -300000, y1 = -100, x2 = 300000, y2 = 500;
    Raster r = makeRaster(200, 120);
    Points cells;
    drawAnyAngleLine(x1, y1, x2, y2, "PunktStrich", r, CellSink{collect, &cells});
    const long long n = 600000;
    const float slope = float(600.0 / 600000.0);
    std::set<std::pair<long long, long long>> pixels;
    Points expectedCells;
    for (long long i = 0; i <= n; ++i) {
        long long x = x1 + i;
        double t = double(i) * double(slope);
        long long py = (long long)std::nearbyint(y1 + t);
        long long cy = y1 + (long long)std::trunc(t);
        long long k = i % 8;
        bool set = k <= 2 || k == 5;
        if (set && x >= 0 && x < 200 && py >= 0 && py < 120) pixels.insert({x, py});
        if (x >= 0 && x < hitMapWidth && cy >= 0 && cy < hitMapHeight) expectedCells.push_back({x, cy});
    }
    EXPECT_EQ(blackPixels(r), pixels);
    EXPECT_EQ(cells, expectedCells);
}

TEST(SolidLine, ClippedWalkMatchesTheFullErrorWalk) {
    // The raster's solid line jumps to the raster's edge; it must set the very
    // pixels of the plain error-term walk over the whole line.
    struct { int x1, y1, x2, y2; } lines[] = {
        {-1000000, -500000, 1000000, 500000}, {50, -70000, 20, 90000}, {-9, 3, 70, 41},
        {63, 2, 1, 40}, {-250000, 99999, 250001, -100003}};
    for (auto& l : lines) {
        Raster r = makeRaster(64, 48);
        drawSolidLine(r, l.x1, l.y1, l.x2, l.y2, colourBlack);
        std::set<std::pair<long long, long long>> expected;
        long long dx = std::llabs((long long)l.x2 - l.x1), dy = -std::llabs((long long)l.y2 - l.y1);
        int sx = l.x1 < l.x2 ? 1 : -1, sy = l.y1 < l.y2 ? 1 : -1;
        long long err = dx + dy, x = l.x1, y = l.y1;
        for (;;) {
            if (x >= 0 && y >= 0 && x < 64 && y < 48) expected.insert({x, y});
            if (x == l.x2 && y == l.y2) break;
            long long e2 = 2 * err;
            if (e2 >= dy) { err += dy; x += sx; }
            if (e2 <= dx) { err += dx; y += sy; }
        }
        EXPECT_EQ(blackPixels(r), expected) << l.x1 << "," << l.y1 << " " << l.x2 << "," << l.y2;
    }
    // End points at the limits of int32: x-major, at most one pixel per column.
    Raster r = makeRaster(64, 48);
    drawSolidLine(r, INT32_MIN, INT32_MIN + 5, INT32_MAX, INT32_MAX - 3, colourBlack);
    auto pixels = blackPixels(r);
    std::set<long long> columns;
    for (auto& p : pixels) columns.insert(p.first);
    EXPECT_FALSE(pixels.empty());
    EXPECT_EQ(columns.size(), pixels.size());
}
