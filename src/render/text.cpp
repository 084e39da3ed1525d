#include "render/text.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cstring>
#include <map>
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
    std::vector<uint8_t> scratch;  // coverage surface memory, reused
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
        if (g_utf8_validate(text.data(), gssize(text.size()), nullptr)) {
            pango_layout_set_text(e.layout, text.data(), int(std::min<size_t>(text.size(), INT32_MAX)));
        } else {
            // Damaged bytes become replacement characters rather than a warning.
            gchar* valid = g_utf8_make_valid(text.data(), gssize(text.size()));
            pango_layout_set_text(e.layout, valid, -1);
            g_free(valid);
        }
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

void measureText(const TextFont& font, const std::string& text, int& w, int& h) {
    w = h = 0;
    if (!font.valid()) return;
    PangoRectangle logical;
    pango_layout_get_pixel_extents(layoutFor(font, text), nullptr, &logical);
    w = std::max(logical.width, 0);
    h = std::max(logical.height, 0);
}

// Renders the layout with its origin at (ox, oy) into a zeroed 8-bit coverage
// buffer of width x height (stride returned); the buffer is engine scratch.
static uint8_t* coverageOf(PangoLayout* layout, double ox, double oy, int width, int height, int& stride) {
    TextEngine& e = engine();
    stride = cairo_format_stride_for_width(CAIRO_FORMAT_A8, width);
    size_t bytes = size_t(stride) * size_t(height);
    if (e.scratch.size() < bytes) e.scratch.resize(bytes);
    std::memset(e.scratch.data(), 0, bytes);
    cairo_surface_t* surface =
        cairo_image_surface_create_for_data(e.scratch.data(), CAIRO_FORMAT_A8, width, height, stride);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgba(cr, 0, 0, 0, 1);
    cairo_move_to(cr, ox, oy);
    pango_cairo_show_layout(cr, layout);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    cairo_surface_destroy(surface);
    return e.scratch.data();
}

// x * a / 255 the way the compositor rounds it.
static inline uint8_t mulDiv255(unsigned x, unsigned a) {
    unsigned t = x * a + 128;
    return uint8_t((t + (t >> 8)) >> 8);
}

void drawText(Raster& target, const TextFont& font, const std::string& text, long long x, long long y,
              uint32_t colour) {
    if (!font.valid() || target.empty()) return;
    PangoLayout* layout = layoutFor(font, text);
    PangoRectangle ink, logical;
    pango_layout_get_pixel_extents(layout, &ink, &logical);
    // Glyphs may reach past the text box (overhangs): cover both boxes.
    long long bx0 = std::min(ink.x, logical.x), by0 = std::min(ink.y, logical.y);
    long long bx1 = std::max<long long>((long long)ink.x + ink.width, (long long)logical.x + logical.width);
    long long by1 = std::max<long long>((long long)ink.y + ink.height, (long long)logical.y + logical.height);
    long long rx0 = std::max(x + bx0, 0LL), ry0 = std::max(y + by0, 0LL);
    long long rx1 = std::min(x + bx1, (long long)target.width), ry1 = std::min(y + by1, (long long)target.height);
    if (rx0 >= rx1 || ry0 >= ry1) return;
    int w = int(rx1 - rx0), h = int(ry1 - ry0), stride = 0;
    const uint8_t* cov = coverageOf(layout, double(x - rx0), double(y - ry0), w, h, stride);
    const unsigned c0 = colour & 0xFF, c1 = (colour >> 8) & 0xFF, c2 = (colour >> 16) & 0xFF;
    for (int row = 0; row < h; ++row) {
        const uint8_t* s = cov + size_t(row) * size_t(stride);
        uint8_t* d = target.at(int(rx0), int(ry0) + row);
        for (int col = 0; col < w; ++col, d += 3) {
            unsigned a = s[col];
            if (a == 0) continue;
            unsigned na = 255 - a;
            d[0] = uint8_t(mulDiv255(c0, a) + mulDiv255(d[0], na));
            d[1] = uint8_t(mulDiv255(c1, a) + mulDiv255(d[1], na));
            d[2] = uint8_t(mulDiv255(c2, a) + mulDiv255(d[2], na));
        }
    }
}

void renderTextCoverage(const TextFont& font, const std::string& text, int width, int height,
                        std::vector<uint8_t>& coverage) {
    coverage.assign(size_t(std::max(width, 0)) * size_t(std::max(height, 0)), 0);
    if (!font.valid() || width <= 0 || height <= 0) return;
    int stride = 0;
    const uint8_t* cov = coverageOf(layoutFor(font, text), 0.0, 0.0, width, height, stride);
    for (int row = 0; row < height; ++row)
        std::memcpy(coverage.data() + size_t(row) * size_t(width), cov + size_t(row) * size_t(stride), size_t(width));
}
