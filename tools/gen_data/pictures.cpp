// The fixed images of the images folder. The blank pages follow fixed pixel
// rules and are made here directly; the artwork (splash, empty-canvas
// picture, tree icons, toolbar pictures) is drawn with cairo from the small
// vector descriptions in data/images/*.pic.
#include "gen_data.h"
#include "render/raster.h"

#include <cairo.h>
#include <cmath>
#include <map>
#include <pango/pangocairo.h>
#include <set>

namespace {

// --- blank pages -----------------------------------------------------------

// The grid colour a fresh installation starts with (the first-run
// preferences store red 0, green 0, blue 255).
const uint32_t firstRunGridColour = rgbColour(0, 0, 255);

// The empty page with its grid dots, pixel for pixel what the settings dialog
// writes when it repaints the grid in the first-run colour.
Raster blankPage() {
    Raster r = makeRaster(pageWidth, pageHeight, colourWhite);
    for (int y = gridStep; y <= lastGridY; y += gridStep)
        for (int x = gridStep; x <= lastGridX; x += gridStep) setPixel(r, x, y, firstRunGridColour);
    return r;
}

// The page the export draws on: no grid dots (they are a screen aid), and
// one line along the last grid row that closes the sheet's title block from
// above. The export copies this page to (15, 32) of its sheet, so that row
// lands on y = 602, where the title block's side lines begin.
Raster blankExportPage() {
    Raster r = makeRaster(pageWidth, pageHeight, colourWhite);
    drawSolidLine(r, 0, lastGridY, pageWidth - 1, lastGridY, colourBlack);
    return r;
}

void saveRaster(const std::string& path, const Raster& r) {
    if (!saveBmp(path, r)) throw GenError(path + ": cannot write file");
}

// --- vector pictures ---------------------------------------------------------

struct Colour {
    double r = 0, g = 0, b = 0, a = 1;
    bool none = false;
};

Colour parseColour(const SourceLine& line, size_t index) {
    if (index >= line.words.size()) failAt(line, "missing colour");
    const std::string& w = line.words[index];
    Colour c;
    if (w == "none") {
        c.none = true;
        return c;
    }
    if ((w.size() != 7 && w.size() != 9) || w[0] != '#' || w.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos)
        failAt(line, "'" + w + "' is not a colour (#rrggbb, #rrggbbaa or none)");
    auto hex = [&](size_t i) { return double(std::stoi(w.substr(i, 2), nullptr, 16)) / 255.0; };
    c.r = hex(1);
    c.g = hex(3);
    c.b = hex(5);
    if (w.size() == 9) c.a = hex(7);
    return c;
}

struct PictureState {
    Colour pen;
    double penWidth = 1;
    Colour brush;
    std::vector<double> dashes;
    std::string font = "DejaVu Sans";
    cairo_line_cap_t cap = CAIRO_LINE_CAP_BUTT;
    cairo_line_join_t join = CAIRO_LINE_JOIN_MITER;
};

void setSource(cairo_t* cr, const Colour& c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

// Fills the current path with the brush and strokes it with the pen.
void paintPath(cairo_t* cr, const PictureState& s, bool fill) {
    if (fill && !s.brush.none) {
        setSource(cr, s.brush);
        cairo_fill_preserve(cr);
    }
    if (!s.pen.none) {
        setSource(cr, s.pen);
        cairo_set_line_width(cr, s.penWidth);
        cairo_set_dash(cr, s.dashes.empty() ? nullptr : s.dashes.data(), int(s.dashes.size()), 0);
        cairo_set_line_cap(cr, s.cap);
        cairo_set_line_join(cr, s.join);
        cairo_stroke_preserve(cr);
    }
    cairo_new_path(cr);
}

std::vector<double> realList(const SourceLine& line, size_t first, size_t minimumPairs) {
    size_t n = line.words.size() - first;
    if (n % 2 != 0 || n / 2 < minimumPairs)
        failAt(line, "'" + line.words[0] + "' needs at least " + std::to_string(minimumPairs) + " x y pairs");
    std::vector<double> v;
    for (size_t i = first; i < line.words.size(); ++i) v.push_back(wordToReal(line, i));
    return v;
}

void drawText(cairo_t* cr, const SourceLine& l, const PictureState& s) {
    // text x y size weight anchor "text": (x, y) is the top of the text box at
    // its left edge, centre or right edge
    expectWords(l, 7, 7);
    double x = wordToReal(l, 1), y = wordToReal(l, 2), size = wordToReal(l, 3);
    const std::string& weight = l.words[4];
    const std::string& anchor = l.words[5];
    if (size <= 0 || size > 500) failAt(l, "text size out of range");
    PangoWeight pw = weight == "bold" ? PANGO_WEIGHT_BOLD : weight == "normal" ? PANGO_WEIGHT_NORMAL
                     : weight == "light" ? PANGO_WEIGHT_LIGHT : PangoWeight(-1);
    if (pw == PangoWeight(-1)) failAt(l, "weight must be normal, bold or light");
    if (anchor != "left" && anchor != "center" && anchor != "right") failAt(l, "anchor must be left, center or right");
    if (s.brush.none) failAt(l, "text is drawn with the brush colour; set a brush first");

    PangoLayout* layout = pango_cairo_create_layout(cr);
    cairo_font_options_t* opts = cairo_font_options_create();
    cairo_font_options_set_antialias(opts, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(opts, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(opts, CAIRO_HINT_METRICS_OFF);
    pango_cairo_context_set_font_options(pango_layout_get_context(layout), opts);
    cairo_font_options_destroy(opts);
    pango_layout_context_changed(layout);
    PangoFontDescription* fd = pango_font_description_from_string(s.font.c_str());
    pango_font_description_set_weight(fd, pw);
    pango_font_description_set_absolute_size(fd, size * PANGO_SCALE);
    pango_layout_set_font_description(layout, fd);
    pango_font_description_free(fd);
    pango_layout_set_text(layout, l.words[6].c_str(), -1);
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    double w = double(logical.width) / PANGO_SCALE;
    double left = anchor == "left" ? x : anchor == "center" ? x - w / 2 : x - w;
    setSource(cr, s.brush);
    cairo_move_to(cr, left - double(logical.x) / PANGO_SCALE, y);
    pango_cairo_show_layout(cr, layout);
    cairo_new_path(cr);
    g_object_unref(layout);
}

void drawCommand(cairo_t* cr, const SourceLine& l, PictureState& s, int width, int height) {
    const std::string& op = l.words[0];
    if (op == "pen") {  // pen <colour> [width]
        expectWords(l, 2, 3);
        s.pen = parseColour(l, 1);
        if (l.words.size() == 3) s.penWidth = wordToReal(l, 2);
        if (s.penWidth <= 0) failAt(l, "pen width must be positive");
    } else if (op == "brush") {
        expectWords(l, 2, 2);
        s.brush = parseColour(l, 1);
    } else if (op == "dash") {  // dash none | dash <on> <off> ...
        expectWords(l, 2, 9);
        s.dashes.clear();
        if (l.words[1] != "none")
            for (size_t i = 1; i < l.words.size(); ++i) {
                double d = wordToReal(l, i);
                if (d <= 0) failAt(l, "dash lengths must be positive");
                s.dashes.push_back(d);
            }
    } else if (op == "caps") {
        expectWords(l, 2, 2);
        const std::string& v = l.words[1];
        if (v == "butt") s.cap = CAIRO_LINE_CAP_BUTT;
        else if (v == "round") s.cap = CAIRO_LINE_CAP_ROUND;
        else if (v == "square") s.cap = CAIRO_LINE_CAP_SQUARE;
        else failAt(l, "caps must be butt, round or square");
    } else if (op == "join") {
        expectWords(l, 2, 2);
        const std::string& v = l.words[1];
        if (v == "miter") s.join = CAIRO_LINE_JOIN_MITER;
        else if (v == "round") s.join = CAIRO_LINE_JOIN_ROUND;
        else if (v == "bevel") s.join = CAIRO_LINE_JOIN_BEVEL;
        else failAt(l, "join must be miter, round or bevel");
    } else if (op == "font") {
        expectWords(l, 2, 2);
        s.font = l.words[1];
    } else if (op == "background") {
        expectWords(l, 2, 2);
        Colour c = parseColour(l, 1);
        if (c.none) failAt(l, "background needs a colour");
        setSource(cr, c);
        cairo_paint(cr);
    } else if (op == "gradient") {  // gradient x0 y0 x1 y1 <colour> <colour>: fills the whole picture
        expectWords(l, 7, 7);
        Colour c0 = parseColour(l, 5), c1 = parseColour(l, 6);
        if (c0.none || c1.none) failAt(l, "gradient needs two colours");
        cairo_pattern_t* p = cairo_pattern_create_linear(wordToReal(l, 1), wordToReal(l, 2), wordToReal(l, 3), wordToReal(l, 4));
        cairo_pattern_add_color_stop_rgba(p, 0, c0.r, c0.g, c0.b, c0.a);
        cairo_pattern_add_color_stop_rgba(p, 1, c1.r, c1.g, c1.b, c1.a);
        cairo_rectangle(cr, 0, 0, width, height);
        cairo_set_source(cr, p);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
    } else if (op == "line" || op == "polygon") {
        auto v = realList(l, 1, op == "line" ? 2 : 3);
        cairo_move_to(cr, v[0], v[1]);
        for (size_t i = 2; i < v.size(); i += 2) cairo_line_to(cr, v[i], v[i + 1]);
        if (op == "polygon") cairo_close_path(cr);
        paintPath(cr, s, op == "polygon");
    } else if (op == "rect") {
        expectWords(l, 5, 5);
        cairo_rectangle(cr, wordToReal(l, 1), wordToReal(l, 2), wordToReal(l, 3), wordToReal(l, 4));
        paintPath(cr, s, true);
    } else if (op == "roundrect") {  // x y w h radius
        expectWords(l, 6, 6);
        double x = wordToReal(l, 1), y = wordToReal(l, 2), w = wordToReal(l, 3), h = wordToReal(l, 4);
        double r = std::min(wordToReal(l, 5), std::min(w, h) / 2);
        cairo_new_sub_path(cr);
        cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
        cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
        cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
        cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
        cairo_close_path(cr);
        paintPath(cr, s, true);
    } else if (op == "circle") {
        expectWords(l, 4, 4);
        cairo_new_sub_path(cr);
        cairo_arc(cr, wordToReal(l, 1), wordToReal(l, 2), wordToReal(l, 3), 0, 2 * M_PI);
        paintPath(cr, s, true);
    } else if (op == "arc") {  // cx cy r from to: degrees, counter-clockwise, 0 = right, 90 = up
        expectWords(l, 6, 6);
        double from = wordToReal(l, 4), to = wordToReal(l, 5);
        cairo_new_sub_path(cr);
        // cairo's y axis points down, so its positive angles turn clockwise.
        cairo_arc_negative(cr, wordToReal(l, 1), wordToReal(l, 2), wordToReal(l, 3), -from * M_PI / 180, -to * M_PI / 180);
        paintPath(cr, s, false);
    } else if (op == "text") {
        drawText(cr, l, s);
    } else if (op == "image") {
        failAt(l, "'image' given twice");
    } else {
        failAt(l, "unknown drawing command '" + op + "'");
    }
}

cairo_status_t appendToString(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

// Draws one description; returns the output file name.
std::string drawPicture(const std::string& path, const std::string& imagesDir,
                        const std::map<std::string, std::pair<int, int>>& wanted) {
    std::vector<SourceLine> lines = readSourceLines(path);
    if (lines.empty()) throw GenError(path + ": empty picture description");
    const SourceLine& head = lines[0];
    if (head.words[0] != "image") failAt(head, "a picture description starts with 'image <file> <width> <height>'");
    expectWords(head, 4, 4);
    std::string file = head.words[1];
    int width = wordToInt(head, 2), height = wordToInt(head, 3);
    auto it = wanted.find(file);
    if (it == wanted.end()) failAt(head, "'" + file + "' is not one of the program's pictures");
    if (it->second != std::make_pair(width, height))
        failAt(head, "'" + file + "' must be " + std::to_string(it->second.first) + " x " + std::to_string(it->second.second));
    bool png = file.size() > 4 && file.compare(file.size() - 4, 4, ".png") == 0;

    // PNG pictures keep a transparent background; BMP pictures have none.
    cairo_surface_t* surface = cairo_image_surface_create(png ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24, width, height);
    cairo_t* cr = cairo_create(surface);
    if (!png) {
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
    }
    PictureState state;
    try {
        for (size_t i = 1; i < lines.size(); ++i) drawCommand(cr, lines[i], state, width, height);
    } catch (...) {
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
        throw;
    }
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        throw GenError(path + ": drawing failed");
    }

    std::string out = imagesDir + file;
    if (png) {
        std::string bytes;
        cairo_status_t st = cairo_surface_write_to_png_stream(surface, appendToString, &bytes);
        cairo_surface_destroy(surface);
        if (st != CAIRO_STATUS_SUCCESS) throw GenError(out + ": cannot encode PNG");
        writeOutputFile(out, bytes);
    } else {
        Raster r = makeRaster(width, height);
        const unsigned char* data = cairo_image_surface_get_data(surface);
        int stride = cairo_image_surface_get_stride(surface);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                uint32_t px = *reinterpret_cast<const uint32_t*>(data + size_t(y) * size_t(stride) + size_t(x) * 4);
                setPixel(r, x, y, rgbColour((px >> 16) & 0xFF, (px >> 8) & 0xFF, px & 0xFF));
            }
        cairo_surface_destroy(surface);
        saveRaster(out, r);
    }
    return file;
}

}  // namespace

void makeFixedImages(const std::string& dataDir, const std::string& programDir) {
    std::string imagesDir = programDir + "Data/Bilder/";
    makeFolders(imagesDir);

    saveRaster(imagesDir + "projekt.bmp", blankPage());
    saveRaster(imagesDir + "karte.bmp", makeRaster(pageWidth, pageHeight, colourWhite));
    saveRaster(imagesDir + "projekt_ausgabe.bmp", blankExportPage());

    std::map<std::string, std::pair<int, int>> wanted = {
        {"start.bmp", {300, 150}},       {"hintergrund.png", {pageWidth, pageHeight}},
        {"ordner.png", {16, 16}},        {"dokument.png", {16, 16}},
        {"vorquill.png", {64, 64}},  // the windows' and the desktop entry's icon
    };
    for (const char* tool : {"rahmen", "mouse", "seite_minus", "seite_wahl", "seite_plus", "punkt", "linie_gerade",
                             "linie_schief", "rechteck", "text", "objekt"})
        wanted[std::string(tool) + ".png"] = {24, 24};

    std::set<std::string> made;
    std::string sourceDir = dataDir + "images/";
    for (const std::string& name : listFiles(sourceDir, ".pic")) {
        std::string file = drawPicture(sourceDir + name, imagesDir, wanted);
        if (!made.insert(file).second) throw GenError(sourceDir + name + ": '" + file + "' is drawn by two descriptions");
    }
    for (const auto& [file, size] : wanted)
        if (!made.count(file)) throw GenError(sourceDir + ": no description draws '" + file + "'");
}
