#include "render/text.h"

#include "base/strings.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <type_traits>
#include <unordered_map>

namespace {

// One font map, context and layout for the whole run: creating them is the
// expensive part of drawing a text, and none of them changes a pixel.
struct TextEngine {
    PangoFontMap* fontMap = nullptr;
    PangoContext* context = nullptr;
    PangoLayout* layout = nullptr;
    std::map<std::pair<std::string, long long>, PangoFontDescription*> fonts;
    std::unordered_map<std::string, bool> availability;
    const PangoFontDescription* layoutFont = nullptr;
    std::string layoutText;
    bool layoutHasText = false;
    std::vector<uint8_t> scratch;   // glyph surface memory, reused
};

TextEngine& engine() {
    static TextEngine e;
    if (!e.fontMap) {
        e.fontMap = pango_cairo_font_map_new();
        pango_cairo_font_map_set_resolution(PANGO_CAIRO_FONT_MAP(e.fontMap), 96.0);
        e.context = pango_font_map_create_context(e.fontMap);
        pango_cairo_context_set_resolution(e.context, 96.0);
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
        cairo_font_options_set_subpixel_order(options, CAIRO_SUBPIXEL_ORDER_DEFAULT);
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        pango_cairo_context_set_font_options(e.context, options);
        cairo_font_options_destroy(options);
        e.layout = pango_layout_new(e.context);
    }
    return e;
}

// Lays `text` out with `font`, reusing the last layout when nothing changed
// (measuring and drawing the same text then costs one layout).
PangoLayout* layoutFor(const TextFont& font, const std::string& text) {
    TextEngine& e = engine();
    auto desc = static_cast<const PangoFontDescription*>(font.handle);
    if (desc != e.layoutFont) {
        pango_layout_set_font_description(e.layout, desc);
        e.layoutFont = desc;
    }
    if (!e.layoutHasText || text != e.layoutText) {
        e.layoutText = text;
        e.layoutHasText = true;
        // Damaged bytes become replacement characters rather than a warning.
        const std::string valid = validUtf8(text);
        pango_layout_set_text(e.layout, valid.data(), int(std::min<size_t>(valid.size(), INT32_MAX)));
    }
    return e.layout;
}

bool isGenericFamily(const std::string& family) {
    static const char* const generic[] = {"sans-serif", "sans", "serif", "monospace", "mono",
                                          "cursive", "fantasy", "system-ui", "emoji", "math"};
    for (const char* g : generic)
        if (g_ascii_strcasecmp(family.c_str(), g) == 0) return true;
    return false;
}

// Family names compare as the font configuration compares them: letter case
// and blanks play no part.
bool sameFamilyName(const char* a, const std::string& b) {
    size_t j = 0;
    for (;; ++a, ++j) {
        while (*a == ' ') ++a;
        while (j < b.size() && b[j] == ' ') ++j;
        if (*a == '\0' || j == b.size()) return *a == '\0' && j == b.size();
        if (g_ascii_tolower(*a) != g_ascii_tolower(b[j])) return false;
    }
}

bool familyAvailableUncached(const std::string& family) {
    if (family.empty() || std::memchr(family.data(), '\0', family.size())) return false;
    if (isGenericFamily(family)) return true;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);

    // The configuration puts the asked family and its strongly bound stand-ins
    // (metric-compatible aliases) first; the weakly bound names after them are
    // the generic defaults that would serve any unknown name.
    std::vector<std::string> acceptable;
    FcValue value;
    FcValueBinding binding;
    for (int i = 0; FcPatternGetWithBinding(pattern, FC_FAMILY, i, &value, &binding) == FcResultMatch; ++i) {
        if (binding != FcValueBindingStrong || value.type != FcTypeString) break;
        acceptable.emplace_back(reinterpret_cast<const char*>(value.u.s));
    }

    bool found = false;
    FcResult result;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    if (match) {
        FcChar8* name = nullptr;
        for (int j = 0; !found && FcPatternGetString(match, FC_FAMILY, j, &name) == FcResultMatch; ++j)
            for (const std::string& a : acceptable)
                if (sameFamilyName(reinterpret_cast<const char*>(name), a)) {
                    found = true;
                    break;
                }
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return found;
}

}  // namespace

bool fontFamilyAvailable(const std::string& family) {
    TextEngine& e = engine();
    auto it = e.availability.find(family);
    if (it != e.availability.end()) return it->second;
    bool ok = familyAvailableUncached(family);
    e.availability.emplace(family, ok);
    return ok;
}

TextFont loadTextFont(const std::string& family, long long points) {
    TextFont font;
    if (points < 1 || points > maxFontPoints || !fontFamilyAvailable(family)) return font;
    TextEngine& e = engine();
    auto key = std::make_pair(family, points);
    auto it = e.fonts.find(key);
    if (it == e.fonts.end()) {
        PangoFontDescription* desc = pango_font_description_new();
        pango_font_description_set_family(desc, family.c_str());
        pango_font_description_set_size(desc, int(points * PANGO_SCALE));
        it = e.fonts.emplace(key, desc).first;
    }
    font.handle = it->second;
    return font;
}

// Glyph coverage of the layout with its origin at (ox, oy), for the window
// 0..width-1 x 0..height-1, into `out` (width x height bytes). The glyphs go
// onto a transparent 32-bit surface, where the compositor has its fast paths,
// and the coverage is the alpha they leave there.
static void renderCoverage(PangoLayout* layout, long long ox, long long oy, int width, int height,
                           std::vector<uint8_t>& out) {
    TextEngine& e = engine();
    out.assign(size_t(width) * size_t(height), 0);
    if (width <= 0 || height <= 0) return;
    const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, width);
    const size_t bytes = size_t(stride) * size_t(height);
    if (e.scratch.size() < bytes) e.scratch.resize(bytes);
    std::memset(e.scratch.data(), 0, bytes);
    cairo_surface_t* surface =
        cairo_image_surface_create_for_data(e.scratch.data(), CAIRO_FORMAT_ARGB32, width, height, stride);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgba(cr, 0, 0, 0, 1);
    cairo_move_to(cr, double(ox), double(oy));
    pango_cairo_show_layout(cr, layout);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    cairo_surface_destroy(surface);
    for (int row = 0; row < height; ++row) {
        const uint32_t* src = reinterpret_cast<const uint32_t*>(e.scratch.data() + size_t(row) * size_t(stride));
        uint8_t* d = out.data() + size_t(row) * size_t(width);
        for (int col = 0; col < width; ++col) d[col] = uint8_t(src[col] >> 24);
    }
}

namespace {

// The picture of one text in one font: its boxes and, for texts of a sensible
// size, the glyph coverage of the whole area the glyphs can touch. Text is
// drawn at whole-pixel positions, where the glyph rasteriser gives the same
// coverage wherever the text lands, so a page redrawn with the same texts
// composites the kept coverage instead of shaping and rasterising again.
struct TextPicture {
    int logicalW = 0, logicalH = 0;
    long long boxX0 = 0, boxY0 = 0, boxX1 = 0, boxY1 = 0;  // ink and logical boxes together, from the origin
    bool kept = false;                                      // coverage holds the whole box
    std::vector<uint8_t> coverage;
};

struct PictureKey {
    const void* font;
    std::string text;
    bool operator==(const PictureKey&) const = default;
};
struct PictureKeyHash {
    size_t operator()(const PictureKey& k) const {
        return std::hash<std::string>()(k.text) ^ (std::hash<const void*>()(k.font) * 31);
    }
};

constexpr long long maxKeptPictureArea = 1LL << 20;   // pixels of one kept picture
constexpr size_t maxKeptPictureBytes = size_t(32) << 20;  // all kept pictures together

std::unordered_map<PictureKey, TextPicture, PictureKeyHash>& pictures() {
    static std::unordered_map<PictureKey, TextPicture, PictureKeyHash> p;
    return p;
}
size_t keptBytes = 0;

const TextPicture& pictureOf(const TextFont& font, const std::string& text) {
    auto& all = pictures();
    PictureKey key{font.handle, text};
    auto it = all.find(key);
    if (it != all.end()) return it->second;

    PangoLayout* layout = layoutFor(font, text);
    PangoRectangle ink, logical;
    pango_layout_get_pixel_extents(layout, &ink, &logical);
    TextPicture pic;
    pic.logicalW = std::max(logical.width, 0);
    pic.logicalH = std::max(logical.height, 0);
    // Glyphs may reach past the text box (overhangs): cover both boxes.
    pic.boxX0 = std::min(ink.x, logical.x);
    pic.boxY0 = std::min(ink.y, logical.y);
    pic.boxX1 = std::max<long long>((long long)ink.x + ink.width, (long long)logical.x + logical.width);
    pic.boxY1 = std::max<long long>((long long)ink.y + ink.height, (long long)logical.y + logical.height);
    const long long bw = pic.boxX1 - pic.boxX0, bh = pic.boxY1 - pic.boxY0;
    if (bw > 0 && bh > 0 && bw * bh <= maxKeptPictureArea) {
        if (keptBytes + size_t(bw * bh) > maxKeptPictureBytes) {
            all.clear();
            keptBytes = 0;
        }
        renderCoverage(layout, -pic.boxX0, -pic.boxY0, int(bw), int(bh), pic.coverage);
        pic.kept = true;
        keptBytes += pic.coverage.size();
    }
    return all.emplace(std::move(key), std::move(pic)).first->second;
}

}  // namespace

void dropTextPictures() {
    pictures().clear();
    keptBytes = 0;
}

void measureText(const TextFont& font, const std::string& text, int& w, int& h) {
    w = h = 0;
    if (!font.valid()) return;
    const TextPicture& pic = pictureOf(font, text);
    w = pic.logicalW;
    h = pic.logicalH;
}

// x * a / 255 the way the compositor rounds it.
static inline uint8_t mulDiv255(unsigned x, unsigned a) {
    unsigned t = x * a + 128;
    return uint8_t((t + (t >> 8)) >> 8);
}

RowSpan drawText(Raster& target, const TextFont& font, const std::string& text, long long x, long long y,
                 uint32_t colour) {
    if (!font.valid() || target.empty()) return {};
    const TextPicture& pic = pictureOf(font, text);
    const long long rx0 = std::max(x + pic.boxX0, 0LL), ry0 = std::max(y + pic.boxY0, 0LL);
    const long long rx1 = std::min(x + pic.boxX1, (long long)target.width);
    const long long ry1 = std::min(y + pic.boxY1, (long long)target.height);
    if (rx0 >= rx1 || ry0 >= ry1) return {};
    const int w = int(rx1 - rx0), h = int(ry1 - ry0);

    // The kept picture, or (a huge text) just the part that lands on the target.
    const uint8_t* cov;
    size_t covStride;
    if (pic.kept) {
        covStride = size_t(pic.boxX1 - pic.boxX0);
        cov = pic.coverage.data() + size_t(ry0 - (y + pic.boxY0)) * covStride + size_t(rx0 - (x + pic.boxX0));
    } else {
        static std::vector<uint8_t> part;
        renderCoverage(layoutFor(font, text), x - rx0, y - ry0, w, h, part);
        cov = part.data();
        covStride = size_t(w);
    }

    const unsigned c0 = colour & 0xFF, c1 = (colour >> 8) & 0xFF, c2 = (colour >> 16) & 0xFF;
    // One pixel: colour * a + background * (255 - a), each product rounded
    // as the compositor rounds it; exact at both ends (a = 0 keeps the
    // background, a = 255 gives the colour), so it needs no test per pixel.
    // The colour's share of black is zero: pages (black text) skip it.
    auto blend = [&](uint8_t* p, unsigned a, auto black) {
        const unsigned na = 255 - a;
        if constexpr (decltype(black)::value) {
            p[0] = mulDiv255(p[0], na);
            p[1] = mulDiv255(p[1], na);
            p[2] = mulDiv255(p[2], na);
        } else {
            // Coloured text (previews, highlights) is drawn over the page on
            // every pointer move: the two ends, the most common values, take
            // no arithmetic (their results are the background and the colour).
            if (a == 0) return;
            if (a == 255) {
                p[0] = uint8_t(c0);
                p[1] = uint8_t(c1);
                p[2] = uint8_t(c2);
                return;
            }
            p[0] = uint8_t(mulDiv255(c0, a) + mulDiv255(p[0], na));
            p[1] = uint8_t(mulDiv255(c1, a) + mulDiv255(p[1], na));
            p[2] = uint8_t(mulDiv255(c2, a) + mulDiv255(p[2], na));
        }
    };
    auto composite = [&](auto black) {
        for (int row = 0; row < h; ++row) {
            const uint8_t* s = cov + size_t(row) * covStride;
            uint8_t* d = target.at(int(rx0), int(ry0) + row);
            int col = 0;
            // Most of a text's box is empty: it is passed over eight pixels at a time.
            for (; col + 8 <= w; col += 8) {
                uint64_t eight;
                std::memcpy(&eight, s + col, 8);
                if (eight == 0) continue;
                for (int k = col; k < col + 8; ++k) blend(d + size_t(k) * 3, s[k], black);
            }
            for (; col < w; ++col) blend(d + size_t(col) * 3, s[col], black);
        }
    };
    if (colour == colourBlack) composite(std::true_type{});
    else composite(std::false_type{});
    return {int(ry0), int(ry1)};
}

void renderTextCoverage(const TextFont& font, const std::string& text, long long x0, long long y0, int width,
                        int height, std::vector<uint8_t>& coverage) {
    coverage.assign(size_t(std::max(width, 0)) * size_t(std::max(height, 0)), 0);
    if (!font.valid() || width <= 0 || height <= 0) return;
    const TextPicture& pic = pictureOf(font, text);
    if (!pic.kept) {
        renderCoverage(layoutFor(font, text), -x0, -y0, width, height, coverage);
        return;
    }
    // The window cut from the kept picture, which covers boxX0..boxX1-1 x boxY0..boxY1-1.
    const long long xa = std::max(x0, pic.boxX0), xb = std::min(x0 + width, pic.boxX1);
    const long long ya = std::max(y0, pic.boxY0), yb = std::min(y0 + height, pic.boxY1);
    if (xa >= xb) return;
    const size_t picStride = size_t(pic.boxX1 - pic.boxX0);
    for (long long yy = ya; yy < yb; ++yy)
        std::memcpy(coverage.data() + size_t(yy - y0) * size_t(width) + size_t(xa - x0),
                    pic.coverage.data() + size_t(yy - pic.boxY0) * picStride + size_t(xa - pic.boxX0),
                    size_t(xb - xa));
}

SurfaceText beginSurfaceText(cairo_t* cr) {
    PangoContext* context = pango_cairo_create_context(cr);
    pango_cairo_context_set_resolution(context, 96.0);
    cairo_font_options_t* options = cairo_font_options_create();
    // Unhinted outlines: hinting is for screen pixels, and the metrics must
    // stay those the raster drawing measures with.
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    pango_cairo_context_set_font_options(context, options);
    cairo_font_options_destroy(options);
    return SurfaceText{context, pango_layout_new(context)};
}

void endSurfaceText(SurfaceText& text) {
    if (text.layout) g_object_unref(static_cast<PangoLayout*>(text.layout));
    if (text.context) g_object_unref(static_cast<PangoContext*>(text.context));
    text = SurfaceText{};
}

void showSurfaceText(SurfaceText& surfaceText, cairo_t* cr, const TextFont& font, const std::string& text) {
    if (!font.valid() || !surfaceText.layout) return;
    auto* context = static_cast<PangoContext*>(surfaceText.context);
    auto* layout = static_cast<PangoLayout*>(surfaceText.layout);
    // The transform may have turned since the last text (turned texts).
    pango_cairo_update_context(cr, context);
    pango_layout_context_changed(layout);
    pango_layout_set_font_description(layout, static_cast<const PangoFontDescription*>(font.handle));
    const std::string valid = validUtf8(text);
    pango_layout_set_text(layout, valid.data(), int(std::min<size_t>(valid.size(), INT32_MAX)));
    cairo_move_to(cr, 0, 0);
    pango_cairo_show_layout(cr, layout);
}
