#include "render/linestyle.h"

#include "model/model.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

LineStyle lineStyleOf(const std::string& style) {
    if (style == "PunktPunkt") return LineStyle::Dotted;
    if (style == "PunktStrich") return LineStyle::DashDot;
    if (style == "StrichStrich") return LineStyle::Dashed;
    return LineStyle::Solid;
}

// Step range [first, last] of a walk from `start` in direction `dir` that keeps
// the walked coordinate inside [lo, hi]; empty (first > last) when it never is.
static void stepsInside(long long start, int dir, long long lo, long long hi, long long& first,
                        long long& last) {
    if (dir > 0) { first = lo - start; last = hi - start; }
    else { first = start - hi; last = start - lo; }
}

void drawStyledAxisLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const std::string& style,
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
    for (long long k = first; k <= last; ++k) {
        if (!patternSet(s, uint64_t(k))) continue;
        long long c = a + dir * k;
        if (vertical) setPixel(target, int(fixed), int(c), colourBlack);
        else setPixel(target, int(c), int(fixed), colourBlack);
    }
}

// Half-to-even rounding of v / 2^f (f >= 0), exact.
static inline long long roundHalfEvenShift(__int128 v, int f) {
    if (f == 0) return (long long)v;
    __int128 q = v >> f;  // floor
    __int128 r = v - (q << f);
    __int128 half = (__int128)1 << (f - 1);
    if (r > half || (r == half && (q & 1))) ++q;
    return (long long)q;
}

void drawAnyAngleLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const std::string& style,
                      Raster& target, CellSink cells) {
    const LineStyle s = lineStyleOf(style);
    const long long dx = std::llabs((long long)x2 - x1), dy = std::llabs((long long)y2 - y1);
    const int sx = x2 > x1 ? 1 : -1, sy = y2 > y1 ? 1 : -1;
    const bool xMajor = dx > dy;
    const long long n = xMajor ? dx : dy;
    const long long minorDelta = xMajor ? dy : dx;

    // The slope is a 32-bit float; written as m * 2^-f (m < 2^24) the products
    // i * slope and the minor coordinates become exact integer arithmetic,
    // which is what forming them exactly asks for at every coordinate.
    const float slope = n == 0 ? 0.0f : float(double(minorDelta) / double(n));
    unsigned long long m = 0;
    int f = 0;
    if (slope != 0.0f) {
        int e;
        float frac = std::frexp(slope, &e);          // slope = frac * 2^e, 0.5 <= frac < 1
        m = (unsigned long long)std::ldexp(frac, 24);  // exact: a float has 24 significant bits
        f = 24 - e;                                     // slope = m * 2^-f
        while (f > 0 && (m & 1) == 0) { m >>= 1; --f; }
    }

    const long long majorStart = xMajor ? x1 : y1;
    const long long minorStart = xMajor ? y1 : x1;
    const int majorDir = xMajor ? sx : sy;
    const int minorDir = xMajor ? sy : sx;
    const int imageMajor = xMajor ? target.width : target.height;
    const int imageMinor = xMajor ? target.height : target.width;
    const int cellMajor = xMajor ? hitMapWidth : hitMapHeight;
    const int cellMinor = xMajor ? hitMapHeight : hitMapWidth;

    // Only steps whose major coordinate lies on the image or on the hit map
    // can leave a trace.
    const long long reach = std::max<long long>(imageMajor, cells.fn ? cellMajor : 0) - 1;
    long long first, last;
    stepsInside(majorStart, majorDir, 0, reach, first, last);
    first = std::max(first, 0LL);
    last = std::min(last, n);

    const __int128 minorScaled = (__int128)minorStart << f;
    for (long long i = first; i <= last; ++i) {
        const long long major = majorStart + majorDir * i;
        const __int128 product = (__int128)(unsigned long long)i * m;  // i * slope * 2^f
        const long long offsetTrunc = (long long)(product >> f);
        const long long cellMinorPos = minorStart + minorDir * offsetTrunc;
        const long long pixelMinorPos =
            roundHalfEvenShift(minorDir > 0 ? minorScaled + product : minorScaled - product, f);

        if (patternSet(s, uint64_t(i)) && major < imageMajor && pixelMinorPos >= 0 && pixelMinorPos < imageMinor) {
            if (xMajor) setPixel(target, int(major), int(pixelMinorPos), colourBlack);
            else setPixel(target, int(pixelMinorPos), int(major), colourBlack);
        }
        if (cells.fn && major < cellMajor && cellMinorPos >= 0 && cellMinorPos < cellMinor) {
            if (xMajor) cells.fn(cells.context, major, cellMinorPos);
            else cells.fn(cells.context, cellMinorPos, major);
        }
    }
}
