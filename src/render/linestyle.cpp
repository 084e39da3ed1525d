#include "render/linestyle.h"

#include "model/model.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>

// Step range [first, last] of a walk from `start` in direction `dir` that keeps
// the walked coordinate inside [lo, hi]; empty (first > last) when it never is.
static void stepsInside(long long start, int dir, long long lo, long long hi, long long& first,
                        long long& last) {
    if (dir > 0) { first = lo - start; last = hi - start; }
    else { first = start - hi; last = start - lo; }
}

namespace {
// A style's pattern as a bit set over one period: bit k set = pixel at step k.
struct Pattern {
    unsigned period;
    unsigned bits;
};
Pattern patternOf(LineStyle s) {
    switch (s) {
    case LineStyle::Dotted: return {2, 0b01};
    case LineStyle::DashDot: return {8, 0b00100111};
    case LineStyle::Dashed: return {6, 0b000111};
    case LineStyle::Solid: break;
    }
    return {1, 1};
}
}  // namespace

void drawStyledAxisLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, std::string_view style,
                        Raster& target) {
    LineStyle s = lineStyleOf(style);
    if (s == LineStyle::Solid || target.empty()) return;
    const bool vertical = x1 == x2;
    const long long a = vertical ? y1 : x1;
    const long long b = vertical ? y2 : x2;
    const long long fixed = vertical ? x1 : y1;
    if (a == b) return;
    if (fixed < 0 || fixed >= (vertical ? target.width : target.height)) return;
    const int dir = b > a ? 1 : -1;
    const long long steps = dir > 0 ? b - a : a - b;  // k = 0 .. steps-1; b itself is left out
    long long first, last;
    stepsInside(a, dir, 0, (vertical ? target.height : target.width) - 1, first, last);
    first = std::max(first, 0LL);
    last = std::min(last, steps - 1);
    if (first > last) return;
    const Pattern pattern = patternOf(s);
    unsigned phase = unsigned(uint64_t(first) % pattern.period);
    // Walk the pixels with a pointer: one pixel step is 3 bytes along a row or
    // one row down a column.
    const long long start = a + dir * first;
    uint8_t* p = vertical ? target.at(int(fixed), int(start)) : target.at(int(start), int(fixed));
    const ptrdiff_t stride = (vertical ? ptrdiff_t(target.width) * 3 : 3) * dir;
    for (long long k = first; k <= last; ++k, p += stride) {
        if ((pattern.bits >> phase) & 1) p[0] = p[1] = p[2] = 0;
        if (++phase == pattern.period) phase = 0;
    }
}

namespace {

inline void setBlack(Raster& r, long long x, long long y) {
    uint8_t* p = r.pixels.data() + (size_t(y) * size_t(r.width) + size_t(x)) * 3;
    p[0] = p[1] = p[2] = 0;
}

void storeHitCell(void* context, long long x, long long y) {
    hitMapSet(x, y, *static_cast<const int32_t*>(context));
}

// Everything a walk needs, fixed before the first step.
struct Walk {
    bool xMajor;
    long long majorStart, minorStart;
    int majorDir, minorDir;
    unsigned long long m;  // slope = m * 2^-f
    int f;
    long long first, last;  // steps to visit
    Pattern pattern;
    int imageMajor, imageMinor, cellMajor, cellMinor;
};

// The steps first..last. `Int` holds minorStart * 2^f + i * m exactly: 64
// bits when that suffices (every line near the page), 128 bits otherwise.
template <typename Int, typename CellFn>
void walkSteps(const Walk& w, Raster& target, CellFn&& cell) {
    const Int scaledStart = Int(w.minorStart) * (Int(1) << w.f);
    Int product = Int(w.first) * Int(w.m);  // i * slope * 2^f
    const Int step = Int(w.m);
    const Int fractionMask = (Int(1) << w.f) - 1;
    const Int half = w.f > 0 ? Int(1) << (w.f - 1) : Int(0);
    unsigned phase = unsigned(uint64_t(w.first) % w.pattern.period);
    long long major = w.majorStart + w.majorDir * w.first;
    for (long long i = w.first; i <= w.last; ++i, product += step, major += w.majorDir) {
        if ((w.pattern.bits >> phase) & 1) {
            const Int v = w.minorDir > 0 ? scaledStart + product : scaledStart - product;
            long long pixel = (long long)(v >> w.f);  // floor
            const Int rest = v & fractionMask;
            if (rest > half || (rest == half && w.f > 0 && (pixel & 1))) ++pixel;
            if (major < w.imageMajor && pixel >= 0 && pixel < w.imageMinor) {
                if (w.xMajor) setBlack(target, major, pixel);
                else setBlack(target, pixel, major);
            }
        }
        if (++phase == w.pattern.period) phase = 0;
        const long long cellMinorPos = w.minorStart + w.minorDir * (long long)(product >> w.f);
        if (major < w.cellMajor && cellMinorPos >= 0 && cellMinorPos < w.cellMinor) {
            if (w.xMajor) cell(major, cellMinorPos);
            else cell(cellMinorPos, major);
        }
    }
}

template <typename CellFn>
void walk(const Walk& w, Raster& target, CellFn&& cell) {
    const __int128 limit = (__int128)1 << 62;
    const __int128 start = (__int128)w.minorStart * ((__int128)1 << w.f);
    const __int128 reach = (__int128)(unsigned long long)std::max(w.last, 0LL) * w.m;
    if (w.f < 62 && (start < 0 ? -start : start) + reach < limit) walkSteps<long long>(w, target, cell);
    else walkSteps<__int128>(w, target, cell);
}

}  // namespace

CellSink hitMapSink(const int32_t* number) { return CellSink{storeHitCell, const_cast<int32_t*>(number)}; }

void drawAnyAngleLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, std::string_view style,
                      Raster& target, CellSink cells) {
    const long long dx = std::llabs((long long)x2 - x1), dy = std::llabs((long long)y2 - y1);
    const int sx = x2 > x1 ? 1 : -1, sy = y2 > y1 ? 1 : -1;
    Walk w;
    w.xMajor = dx > dy;
    const long long n = w.xMajor ? dx : dy;
    const long long minorDelta = w.xMajor ? dy : dx;

    // The slope is a 32-bit float; written as m * 2^-f (m < 2^24) the products
    // i * slope and the minor coordinates become exact integer arithmetic,
    // which is what forming them exactly asks for at every coordinate.
    const float slope = n == 0 ? 0.0f : float(double(minorDelta) / double(n));
    w.m = 0;
    w.f = 0;
    if (slope != 0.0f) {
        int e;
        float frac = std::frexp(slope, &e);               // slope = frac * 2^e, 0.5 <= frac < 1
        w.m = (unsigned long long)std::ldexp(frac, 24);  // exact: a float has 24 significant bits
        w.f = 24 - e;                                     // slope = m * 2^-f
        while (w.f > 0 && (w.m & 1) == 0) { w.m >>= 1; --w.f; }
    }

    w.majorStart = w.xMajor ? x1 : y1;
    w.minorStart = w.xMajor ? y1 : x1;
    w.majorDir = w.xMajor ? sx : sy;
    w.minorDir = w.xMajor ? sy : sx;
    w.imageMajor = w.xMajor ? target.width : target.height;
    w.imageMinor = w.xMajor ? target.height : target.width;
    w.cellMajor = cells.fn ? (w.xMajor ? hitMapWidth : hitMapHeight) : 0;
    w.cellMinor = cells.fn ? (w.xMajor ? hitMapHeight : hitMapWidth) : 0;
    w.pattern = patternOf(lineStyleOf(style));

    // Only steps whose major coordinate lies on the image or on the hit map
    // can leave a trace.
    const long long reach = std::max<long long>(w.imageMajor, w.cellMajor) - 1;
    stepsInside(w.majorStart, w.majorDir, 0, reach, w.first, w.last);
    w.first = std::max(w.first, 0LL);
    w.last = std::min(w.last, n);
    if (w.first > w.last) return;

    if (cells.fn == storeHitCell) {
        const int32_t number = *static_cast<const int32_t*>(cells.context);
        walk(w, target, [number](long long x, long long y) { hitMapSet(x, y, number); });
    } else if (cells.fn) {
        walk(w, target, [&cells](long long x, long long y) { cells.fn(cells.context, x, y); });
    } else {
        walk(w, target, [](long long, long long) {});
    }
}

void drawRectangleSides(Raster& target, int32_t x1, int32_t y1, int32_t x2, int32_t y2, std::string_view style,
                        uint32_t colour) {
    if (isKeyword(style, lineStyleKeyword(LineStyle::Solid))) {
        drawSolidLine(target, x1, y1, x2, y1, colour);
        drawSolidLine(target, x1, y2, x2, y2, colour);
        drawSolidLine(target, x1, y1, x1, y2, colour);
        drawSolidLine(target, x2, y1, x2, y2, colour);
    } else {
        drawStyledAxisLine(x1, y1, x2, y1, style, target);
        drawStyledAxisLine(x1, y2, x2, y2, style, target);
        drawStyledAxisLine(x1, y1, x1, y2, style, target);
        drawStyledAxisLine(x2, y1, x2, y2, style, target);
    }
}
