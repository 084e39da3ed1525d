// The symbol overview of the help file. The page's text is written by hand
// in data/help/Symbole.html; its table is made here from the catalogue and
// from the symbols just installed, so that the help shows every symbol the
// program offers, drawn exactly as the program places it.
#include "gen_data.h"
#include "base/atomic_file.h"
#include "base/strings.h"
#include "render/encoders.h"

#include <cstdint>

namespace {

const char* const pageName = "Symbole.html";
const char* const tableMarker = "<!-- Symboltabelle -->";
constexpr int pictureScale = 2;  // symbol pixels are one page pixel; doubled they read on screen
const uint32_t gridDotColour = 0xC0C0C0;  // light grey, so the dots show scale without competing

// The installed mask of one variant as a picture: ink black on white, each
// pixel pictureScale x pictureScale, with the grid points the symbol's pins
// sit on marked in grey.
Raster maskPicture(const std::string& path) {
    std::string bytes;
    if (!readWholeFile(path, bytes) || bytes.size() < 8 || bytes.size() % 4 != 0)
        throw GenError(path + ": cannot read the symbol's mask");
    auto word = [&](size_t i) {
        const auto* p = reinterpret_cast<const unsigned char*>(bytes.data()) + i * 4;
        return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
    };
    int width = word(0), height = word(1);
    if (width < 1 || height < 1 || width > 1000 || height > 1000 ||
        bytes.size() / 4 - 2 != size_t(width) * size_t(height))
        throw GenError(path + ": mask size does not match its values");
    Raster r = makeRaster(width * pictureScale, height * pictureScale, colourWhite);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            bool ink = word(2 + size_t(y) * size_t(width) + size_t(x)) == 1;
            bool dot = x % gridStep == 0 && y % gridStep == 0;
            if (ink || dot) fillBox(r, x * pictureScale, y * pictureScale, pictureScale, pictureScale,
                                    ink ? colourBlack : gridDotColour);
        }
    return r;
}

// Names go into the page as ASCII with numeric references, so that no
// character depends on the code page the help is compiled in.
std::string html(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size();) {
        unsigned char c = (unsigned char)text[i];
        if (c < 0x80) {
            if (c == '&') out += "&amp;";
            else if (c == '<') out += "&lt;";
            else if (c == '>') out += "&gt;";
            else if (c == '"') out += "&quot;";
            else out += char(c);
            ++i;
            continue;
        }
        const size_t len = utf8SequenceLength(c);
        if (len == 0 || i + len > text.size()) throw GenError("name is not valid UTF-8: " + text);
        uint32_t cp = c & (0x7F >> len);
        for (size_t k = 1; k < len; ++k) cp = cp << 6 | (uint32_t((unsigned char)text[i + k]) & 0x3F);
        out += "&#" + std::to_string(cp) + ";";
        i += len;
    }
    return out;
}

}  // namespace

void makeSymbolHelpPage(const std::string& dataDir, const std::string& programDir, const std::string& stageDir) {
    std::string pagePath = stageDir + pageName;
    std::string page;
    if (!readWholeFile(pagePath, page)) throw GenError(pagePath + ": cannot read the page");
    size_t marker = page.find(tableMarker);
    if (marker == std::string::npos || page.find(tableMarker, marker + 1) != std::string::npos)
        throw GenError(pagePath + ": the page needs the line " + tableMarker + " exactly once");

    std::string table;
    std::string openFolder;
    bool first = true;
    for (const CatalogueSymbol& s : readCatalogueListing(dataDir)) {
        if (first || s.folderPath != openFolder) {
            if (!first) table += "</table>\n";
            openFolder = s.folderPath;
            table += "<h2>" + html(openFolder.empty() ? std::string("Ohne Ordner") : openFolder) + "</h2>\n";
            table += "<table class=\"symbole\">\n<tr><th>Symbol</th><th>Name</th><th>Katalogordner</th></tr>\n";
            first = false;
        }
        std::string picture = "symbol_" + s.folderName + ".png";
        Raster r = maskPicture(programDir + "Objects/original/" + s.folderName + "/1.lst");
        if (!savePng(stageDir + picture, r, false)) throw GenError(stageDir + picture + ": cannot write file");
        table += "<tr><td><img src=\"" + picture + "\" alt=\"" + html(s.shownName) + "\" width=\"" +
                 std::to_string(r.width) + "\" height=\"" + std::to_string(r.height) + "\"></td><td>" +
                 html(s.shownName) + "</td><td>" + html(openFolder) + "</td></tr>\n";
    }
    if (!first) table += "</table>\n";
    page.replace(marker, std::string(tableMarker).size(), table);
    writeOutputFile(pagePath, page);
}
