// Export of a project as pictures: folders and files, the sheet's layout and
// the three file formats, the pages against the screen, and the failures that
// stop an export without ending the program.
#include <gtest/gtest.h>

#include "app/commands.h"
#include "base/command_ids.h"
#include "base/shell.h"
#include "fake_ui.h"
#include "model/model.h"
#include "project/session.h"
#include "render/raster.h"
#include "render/renderer.h"
#include "render/sheet.h"
#include "render/text.h"
#include "base/atomic_file.h"
#include "base/messages.h"
#include "settings/preferences.h"
#include "test_env.h"

#include <dirent.h>
#include <png.h>
#include <jpeglib.h>
#include <sys/resource.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <csignal>
#include <csetjmp>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

// Returns the working folder, or an empty string if getcwd fails, e.g. for a path longer than the
// buffer.
std::string workingFolder() {
    char buf[4096];
    return getcwd(buf, sizeof buf) ? std::string(buf) : std::string();
}

// Little-endian readers of BMP header fields. Each byte is first made unsigned so that values
// above 127 do not sign-extend.
uint32_t le32(const std::string& b, size_t at) {
    return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 | uint32_t(uint8_t(b[at + 2])) << 16 |
           uint32_t(uint8_t(b[at + 3])) << 24;
}
uint16_t le16(const std::string& b, size_t at) { return uint16_t(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8); }

// A PNG read back with libpng, with what its header says.
struct DecodedPng {
    Raster picture;
    int bitDepth = 0, colourType = -1, interlace = -1;
};
// Fills the header fields first and decodes pixels only for 8-bit RGB, so other files return false
// while their header is still reported. A libpng error longjmps back to the setjmp, leaving ok
// false. Cleanup runs on both paths.
bool decodePng(const std::string& path, DecodedPng& out) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    bool ok = false;
    if (!setjmp(png_jmpbuf(png))) {
        png_init_io(png, f);
        png_read_info(png, info);
        out.bitDepth = png_get_bit_depth(png, info);
        out.colourType = png_get_color_type(png, info);
        out.interlace = png_get_interlace_type(png, info);
        const int w = int(png_get_image_width(png, info)), h = int(png_get_image_height(png, info));
        if (out.bitDepth == 8 && out.colourType == PNG_COLOR_TYPE_RGB) {
            out.picture = makeRaster(w, h);
            // Each Raster row must hold w RGB byte triples, the layout libpng writes.
            for (int y = 0; y < h; ++y) png_read_row(png, out.picture.at(0, y), nullptr);
            ok = true;
        }
    }
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    return ok;
}

// The filter byte of every row, from the inflated image data of a PNG file,
// and the zlib stream's header.
bool pngRowFilters(const std::string& bytes, int width, int height, std::set<int>& filters, uint8_t zlibHeader[2]) {
    std::string data;
    for (size_t at = 8; at + 12 <= bytes.size();) {
        const size_t length = size_t(uint8_t(bytes[at])) << 24 | size_t(uint8_t(bytes[at + 1])) << 16 |
                              size_t(uint8_t(bytes[at + 2])) << 8 | size_t(uint8_t(bytes[at + 3]));
        if (bytes.compare(at + 4, 4, "IDAT") == 0) data += bytes.substr(at + 8, length);
        at += 12 + length;
    }
    if (data.size() < 2) return false;
    // The top two bits of the zlib header's second byte are its compression-level field.
    zlibHeader[0] = uint8_t(data[0]);
    zlibHeader[1] = uint8_t(data[1]);
    const size_t rowBytes = size_t(width) * 3 + 1;
    std::vector<uint8_t> raw(rowBytes * size_t(height));
    uLongf rawSize = uLongf(raw.size());
    if (uncompress(raw.data(), &rawSize, reinterpret_cast<const Bytef*>(data.data()), uLong(data.size())) != Z_OK ||
        rawSize != raw.size())
        return false;
    for (int y = 0; y < height; ++y) filters.insert(raw[size_t(y) * rowBytes]);
    return true;
}

// A JPEG read back with libjpeg, with its luminance quantisation table.
struct JpegFailure {
    // manager must stay the first member: jpegFail casts c->err, which points at manager, back to
    // the whole JpegFailure.
    jpeg_error_mgr manager;
    jmp_buf back;
};
// libjpeg's default error_exit ends the process. This one longjmps back to decodeJpeg's setjmp
// instead.
void jpegFail(j_common_ptr c) { longjmp(reinterpret_cast<JpegFailure*>(c->err)->back, 1); }
bool decodeJpeg(const std::string& path, Raster& out, std::vector<int>& quantTable) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    jpeg_decompress_struct c{};
    JpegFailure err{};
    c.err = jpeg_std_error(&err.manager);
    err.manager.error_exit = jpegFail;
    bool ok = false;
    if (!setjmp(err.back)) {
        jpeg_create_decompress(&c);
        jpeg_stdio_src(&c, f);
        jpeg_read_header(&c, TRUE);
        // Table 0 is read right after the header. It holds DCTSIZE2, that is 64, entries.
        quantTable.assign(c.quant_tbl_ptrs[0]->quantval, c.quant_tbl_ptrs[0]->quantval + DCTSIZE2);
        // RGB output makes each scanline match the Raster's three bytes per pixel.
        c.out_color_space = JCS_RGB;
        jpeg_start_decompress(&c);
        out = makeRaster(int(c.output_width), int(c.output_height));
        while (c.output_scanline < c.output_height) {
            JSAMPROW row = out.at(0, int(c.output_scanline));
            jpeg_read_scanlines(&c, &row, 1);
        }
        jpeg_finish_decompress(&c);
        ok = true;
    }
    jpeg_destroy_decompress(&c);
    std::fclose(f);
    return ok;
}

// Each test starts a fresh program and creates the project Plan through cmdNewProject, with its
// answers queued in the fake UI. The project is given three pages.
struct ExportTest : ::testing::Test {
    std::string dir;
    std::string startedIn;

    void SetUp() override {
        startedIn = workingFolder();
        dir = startFreshProgram();
        fakeUi.newProjectAnswers.push_back({"Plan", "Anna"});
        fakeUi.saveFileAnswers.push_back(dir + "Projects/Plan.vql");
        dispatchCommand(cmdNewProject);
        fakeUi.messages.clear();
        ASSERT_EQ(activeRecord().path, dir + "Projects/Plan.vql");
        activeRecord().pageCount = "3";
    }
    void TearDown() override {
        // The working folder is restored before the tree is removed, since a test may have moved
        // into it.
        if (chdir(startedIn.c_str()) != 0) ADD_FAILURE() << "working folder not restored";
        resetModel();
        removeTree(dir);
    }

    // With no name, this is the finished folder itself, ending in "/".
    std::string finished(const std::string& name = "") const { return dir + "Finished_Projects/" + name; }

    void setFormat(const std::string& value) {
        PreferencesFile pf;
        ASSERT_TRUE(openPreferences(pf));
        selectGroup(pf, "Projekt");
        writeText(pf, "Ausgabeformat", value);
        ASSERT_TRUE(closePreferences(pf));
    }
    void add(const DrawingElement& e) { activeList().push_back(e); }

    // Exports through the command and checks what every export leaves alone:
    // the program goes on, the busy box is closed, the shown page and the
    // working folder are as before.
    void exportNow() {
        // The shown page and the working folder are recorded before the export so that the checks
        // below can compare them afterwards.
        const std::string page = activeRecord().currentPage, cwd = workingFolder();
        const int busy = fakeUi.busyOpenCount;
        fakeUi.messages.clear();
        try {
            dispatchCommand(cmdExport);
        } catch (const ProgramEnded&) {
            FAIL() << "the export ended the program";
        }
        EXPECT_FALSE(fakeUi.busyOpen);
        // One export opens at most one busy box.
        EXPECT_LE(fakeUi.busyOpenCount, busy + 1);
        EXPECT_EQ(activeRecord().currentPage, page);
        EXPECT_EQ(workingFolder(), cwd);
    }
    static std::string completionText(const std::string& folder) {
        return lang(72) + "\nPlan\n" + lang(73) + "\n" + folder + "\n" + lang(74);
    }
    // Every completed export shows exactly two notices: a fixed first one and then the completion
    // text naming the folder.
    void expectCompleted(const std::string& folder) {
        ASSERT_EQ(fakeUi.messages.size(), 2u);
        EXPECT_EQ(fakeUi.messages[0].title, lang(61));
        EXPECT_EQ(fakeUi.messages[0].text, lang(62) + "\n" + lang(63));
        EXPECT_EQ(fakeUi.messages[1].title, lang(75));
        EXPECT_EQ(fakeUi.messages[1].text, completionText(folder));
        for (const ShownMessage& m : fakeUi.messages) EXPECT_EQ(m.kind, MessageKind::Notice);
    }
    Raster sheet(const std::string& path) {
        Raster r;
        EXPECT_TRUE(loadImageFile(path, r)) << path;
        return r;
    }
};

// One element per page, so that each sheet shows whose page it is.
const DrawingElement pageMarks[3] = {
    makeElement("Rechteck", 100, 100, 200, 150, "gerade", "Linie", "", 1, 1),
    makeElement("Punkt", 300, 200, 0, 0, "", "", "", 1, 2),
    makeElement("Linie", 400, 50, 400, 250, "gerade", "StrichStrich", "", 1, 3),
};

// The title block's two short side lines reach up into the page's bottom
// five rows at its first and last column.
bool underFrame(int x, int y) { return (x == 0 || x == pageWidth - 1) && y >= pageHeight - 5; }

// Page coordinates are shifted by the page's offset on the sheet.
bool blackOnSheet(const Raster& s, int x, int y) { return getPixel(s, sheetPageX + x, sheetPageY + y) == colourBlack; }

}  // namespace

// Two exports per case go into Plan_1 and then Plan_2. Page p is written as p plus the extension.
// A page count of "0" or "drei" writes no picture but still completes and still uses up the folder
// name.
TEST_F(ExportTest, EveryPageIntoTheNextFreeFolderInTheChosenFormat) {
    struct Case {
        const char* format;  // nullptr: the key left as the first run wrote it
        const char* pageCount;
        const char* extension;
        int pages;
    };
    const Case cases[] = {
        {nullptr, "3", ".bmp", 3}, {"png", "3", ".png", 3}, {"jpg", "3", ".jpg", 3},
        {"gif", "3", ".bmp", 3},   // unknown: written as BMP rather than not at all
        {"bmp", "0", "", 0},       {"bmp", "drei", "", 0},
    };
    for (const DrawingElement& e : pageMarks) add(e);
    activeRecord().currentPage = "2";
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.format ? c.format : "first run") + ", pages " + c.pageCount);
        // A fresh, empty finished folder for each case makes the numbering restart at Plan_1.
        removeTree(finished());
        ASSERT_EQ(mkdir(finished().c_str(), 0755), 0);
        if (c.format) setFormat(c.format);
        activeRecord().pageCount = c.pageCount;
        for (const char* folder : {"Plan_1", "Plan_2"}) {
            exportNow();
            expectCompleted(finished(folder));
            std::set<std::string> expected;
            for (int p = 1; p <= c.pages; ++p) expected.insert(std::to_string(p) + c.extension);
            EXPECT_EQ(filesIn(finished(folder)), expected);
        }
        for (int p = 1; p <= c.pages; ++p) {
            const Raster s = sheet(finished("Plan_2/") + std::to_string(p) + c.extension);
            EXPECT_EQ(s.width, sheetWidth);
            EXPECT_EQ(s.height, sheetHeight);
            if (std::string(c.extension) == ".jpg") continue;  // pixels of a JPEG: its own test
            // Each page's element on its own sheet only.
            EXPECT_EQ(blackOnSheet(s, 100, 100), p == 1);
            EXPECT_EQ(blackOnSheet(s, 301, 201), p == 2);
            EXPECT_EQ(blackOnSheet(s, 400, 50), p == 3);
        }
    }
}

TEST_F(ExportTest, SheetLayoutAndBmpBytes) {
    // A blank export page with a red top-left pixel shows where the page lands
    // and in which byte order a pixel is stored.
    Raster blank;
    ASSERT_TRUE(loadImageFile(blankExportPagePath(), blank));
    // The red pixel at page 0,0 is later found at sheet 15,32, which gives the page's place on the
    // sheet and the byte order of a pixel.
    setPixel(blank, 0, 0, colourRed);
    ASSERT_TRUE(saveBmp(blankExportPagePath(), blank));
    for (const DrawingElement& e : pageMarks) add(e);
    activeRecord().drafter = "Anna Berg";
    activeRecord().createdDate = "01.02.2025";
    activeRecord().openedDate = "03.04.2025";
    exportNow();
    expectCompleted(finished("Plan_1"));

    std::string bytes;
    ASSERT_TRUE(readWholeFile(finished("Plan_1/2.bmp"), bytes));
    // BMP rows are padded to a multiple of four: 910 * 3 = 2730, plus 2 gives 2732. With 641 rows
    // and the 54-byte header, the file holds 54 + 2732 * 641 bytes.
    const size_t stride = 910 * 3 + 2;  // padded to 2732
    ASSERT_EQ(bytes.size(), 54 + stride * 641);
    EXPECT_EQ(bytes.substr(0, 2), "BM");
    EXPECT_EQ(le32(bytes, 2), 54 + stride * 641);
    // The checks read, in order: reserved zero, pixel-data offset 54, info-header size 40, width
    // 910, height 641, one plane, 24 bits per pixel, no compression, and the pixel-data size.
    EXPECT_EQ(le32(bytes, 6), 0u);
    EXPECT_EQ(le32(bytes, 10), 54u);
    EXPECT_EQ(le32(bytes, 14), 40u);
    EXPECT_EQ(le32(bytes, 18), 910u);
    EXPECT_EQ(le32(bytes, 22), 641u);  // positive: bottom-up
    EXPECT_EQ(le16(bytes, 26), 1);
    EXPECT_EQ(le16(bytes, 28), 24);
    EXPECT_EQ(le32(bytes, 30), 0u);
    EXPECT_EQ(le32(bytes, 34), stride * 641);
    // Because the height is positive, sheet row y lies in file row 640 - y, and a pixel's bytes
    // are blue, green, red.
    auto fileByte = [&](int x, int y, int channel) { return uint8_t(bytes[54 + size_t(640 - y) * stride + size_t(x) * 3 + size_t(channel)]); };
    EXPECT_EQ(fileByte(15, 32, 0), 0);    // blue
    EXPECT_EQ(fileByte(15, 32, 1), 0);    // green
    EXPECT_EQ(fileByte(15, 32, 2), 255);  // red
    // Every padding byte of every row must be zero.
    for (int y = 0; y < 641; ++y)
        for (size_t pad = 910 * 3; pad < stride; ++pad) ASSERT_EQ(bytes[54 + size_t(y) * stride + pad], 0) << y;

    const Raster s = sheet(finished("Plan_1/2.bmp"));
    ASSERT_EQ(s.width, 910);
    // The page itself, from its top-left pixel on.
    Raster page = blank;
    FileFailure failure;
    ASSERT_TRUE(drawElement(pageMarks[1], page, false, FallbackFont{}, failure));
    for (int y = 0; y < pageHeight; ++y)
        for (int x = 0; x < pageWidth; ++x)
            if (!underFrame(x, y)) {
                ASSERT_EQ(getPixel(s, 15 + x, 32 + y), getPixel(page, x, y)) << x << "," << y;
            }
    // The frame: each line black end to end, white just outside the frame.
    const int lines[8][4] = {{14, 31, 14, 640},   {15, 602, 15, 640},   {14, 31, 896, 31},   {896, 31, 896, 640},
                             {895, 602, 895, 640}, {16, 622, 896, 622}, {14, 639, 896, 639}, {14, 640, 896, 640}};
    for (const auto& l : lines)
        for (int y = l[1]; y <= l[3]; ++y)
            for (int x = l[0]; x <= l[2]; ++x) EXPECT_EQ(getPixel(s, x, y), colourBlack) << x << "," << y;
    for (int y = 30; y <= 640; ++y) {
        EXPECT_EQ(getPixel(s, 13, y), colourWhite) << y;
        EXPECT_EQ(getPixel(s, 897, y), colourWhite) << y;
    }
    for (int x = 13; x <= 897; ++x) EXPECT_EQ(getPixel(s, x, 30), colourWhite) << x;

    // The title block: each cell holds exactly its text at its place, in
    // "Arial" 10 (the cells' insides, between the lines).
    const TextFont arial = loadTitleFont();
    struct Cell {
        std::string text;
        int x, y, left, top, right, bottom;
    };
    const Cell cells[] = {
        {lang(66) + "Plan", 17, 607, 16, 607, 894, 621},
        {lang(67) + "Anna Berg", 17, 624, 16, 623, 319, 638},
        {lang(68) + "01.02.2025" + lang(69) + "03.04.2025", 322, 624, 321, 623, 649, 638},
        {lang(70) + "2" + lang(71) + "3", 652, 624, 651, 623, 894, 638},
    };
    for (const Cell& c : cells) {
        SCOPED_TRACE(c.text);
        // The text is drawn alone on a white sheet of the same size, and only the cell's inside is
        // compared. Requiring more than 50 inked pixels keeps the comparison from passing on white
        // against white.
        Raster expected = makeRaster(910, 641);
        drawText(expected, arial, c.text, c.x, c.y, colourBlack);
        long long inked = 0, differing = 0;
        for (int y = c.top; y <= c.bottom; ++y)
            for (int x = c.left; x <= c.right; ++x) {
                inked += getPixel(expected, x, y) != colourWhite;
                differing += getPixel(s, x, y) != getPixel(expected, x, y);
            }
        EXPECT_GT(inked, 50);
        EXPECT_EQ(differing, 0);
    }
}

// Each export takes the next free folder, so the BMP, PNG and JPEG of the same page land in
// Plan_1, Plan_2 and Plan_3.
TEST_F(ExportTest, PngAndJpegHoldTheBmpsPixels) {
    for (const DrawingElement& e : pageMarks) add(e);
    add(makeElement("Text", 500, 300, 0, 0, "Schalter K1", "DejaVu Sans", "12", 2));
    activeRecord().pageCount = "1";
    for (const char* format : {"bmp", "png", "jpg"}) {
        setFormat(format);
        exportNow();
    }
    const Raster bmp = sheet(finished("Plan_1/1.bmp"));

    DecodedPng png;
    ASSERT_TRUE(decodePng(finished("Plan_2/1.png"), png));
    EXPECT_EQ(png.bitDepth, 8);
    EXPECT_EQ(png.colourType, PNG_COLOR_TYPE_RGB);
    EXPECT_EQ(png.interlace, PNG_INTERLACE_NONE);
    // PNG is lossless, so its pixels must equal the BMP's exactly.
    EXPECT_EQ(png.picture.pixels, bmp.pixels);
    std::string pngBytes;
    ASSERT_TRUE(readWholeFile(finished("Plan_2/1.png"), pngBytes));
    std::set<int> filters;
    uint8_t zlibHeader[2] = {};
    ASSERT_TRUE(pngRowFilters(pngBytes, 910, 641, filters, zlibHeader));
    // Every row must use filter 0.
    EXPECT_EQ(filters, std::set<int>{0});
    EXPECT_EQ(zlibHeader[1] >> 6, 3) << "zlib's level field: 3 is the maximum compression";
    // An outside checker of every chunk, its CRC and the stream.
    const std::string check = "pngcheck -q '" + finished("Plan_2/1.png") + "' >/dev/null";
    EXPECT_EQ(std::system(check.c_str()), 0) << check;

    Raster jpeg;
    std::vector<int> quant;
    ASSERT_TRUE(decodeJpeg(finished("Plan_3/1.jpg"), jpeg, quant));
    EXPECT_EQ(quant, std::vector<int>(64, 1)) << "quality 100 divides by 1 everywhere";
    ASSERT_EQ(jpeg.width, bmp.width);
    ASSERT_EQ(jpeg.height, bmp.height);
    int worst = 0;
    for (size_t i = 0; i < bmp.pixels.size(); ++i) worst = std::max(worst, std::abs(int(jpeg.pixels[i]) - int(bmp.pixels[i])));
    // Even at quality 100, colour conversion and rounding change pixels, so each channel may
    // differ from the BMP by up to 4.
    EXPECT_LE(worst, 4);
}

TEST_F(ExportTest, PagesMatchTheScreenAndLeaveItAlone) {
    // Every kind of element, a symbol with an empty library on a page that is
    // never shown included; the blank pages differ in their grid dots only.
    const std::vector<DrawingElement> elements = {
        makeElement("Linie", 20, 20, 300, 20, "gerade", "PunktStrich"),
        makeElement("Linie", 30, 40, 250, 190, "schraeg", "PunktPunkt"),
        makeElement("Linie", 35, 45, 400, 70, "schraeg", "Linie"),
        makeElement("Rechteck", 420, 300, 320, 220, "gerade", "StrichStrich"),
        makeElement("Punkt", 600, 100),
        makeElement("Text", 100, 400, 0, 0, "Netz 230 V", "DejaVu Sans", "14"),
        makeElement("Text", 700, 200, 0, 0, "Steuerung", "Keine Schrift", "12", 2),
        makeElement("diode", 500, 450, 0, 0, "", "", "original"),
        makeElement("lampe", 200, 300, 0, 0, "", "", "", 2),
    };
    // Pages 1 and 3 hold the same elements, so both sheets can be compared with the one screen
    // picture drawn below.
    for (int page : {1, 3})
        for (DrawingElement e : elements) {
            e.page = page;
            add(e);
        }
    redrawPage();
    // Snapshots the page, the display, the hit map, the element list and the count of shown
    // pictures, so that the export can be shown to change none of them.
    const Raster screen = pageImage, shown = displayImage;
    const std::vector<int32_t> cells(&hitMapCells[0][0], &hitMapCells[0][0] + hitMapWidth * hitMapHeight);
    const ElementList before = activeList();
    const int pictures = fakeUi.picturesShown;

    exportNow();
    expectCompleted(finished("Plan_1"));
    EXPECT_EQ(pageImage.pixels, screen.pixels);
    EXPECT_EQ(displayImage.pixels, shown.pixels);
    EXPECT_TRUE(std::equal(cells.begin(), cells.end(), &hitMapCells[0][0]));
    EXPECT_EQ(fakeUi.picturesShown, pictures);
    ASSERT_EQ(activeList().size(), before.size());
    for (size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(activeList()[i].number, before[i].number);
        EXPECT_EQ(activeList()[i].sizeOrLibrary, before[i].sizeOrLibrary);  // the page-3 symbol stays ""
    }

    Raster gridPage, exportBlank;
    ASSERT_TRUE(loadImageFile(shell.imagesFolder + "projekt.bmp", gridPage));
    ASSERT_TRUE(loadImageFile(blankExportPagePath(), exportBlank));
    for (const char* file : {"1.bmp", "3.bmp"}) {
        SCOPED_TRACE(file);
        const Raster s = sheet(finished("Plan_1/") + file);
        long long compared = 0, inked = 0;
        for (int y = 0; y < pageHeight; ++y)
            for (int x = 0; x < pageWidth; ++x) {
                // Pixels where the grid page and the export blank differ, i.e. the grid dots, are
                // skipped, as are the pixels under the frame. compared > 90% keeps the skip small,
                // and inked > 1000 shows that the elements were really drawn.
                if (getPixel(gridPage, x, y) != getPixel(exportBlank, x, y) || underFrame(x, y)) continue;
                ++compared;
                inked += getPixel(screen, x, y) != getPixel(gridPage, x, y);
                ASSERT_EQ(getPixel(s, sheetPageX + x, sheetPageY + y), getPixel(screen, x, y)) << x << "," << y;
            }
        EXPECT_GT(compared, pageWidth * pageHeight * 9 / 10);
        EXPECT_GT(inked, 1000);
    }
}

// Each case rebuilds the program and project, arranges one failure and exports. It expects the
// second message to be a notice naming the failure, with the finished folder left as listed.
TEST_F(ExportTest, FailuresAreToldAndTheProgramGoesOn) {
    struct Case {
        const char* what;
        std::function<void(ExportTest&)> arrange;
        bool folderCheck;  // the finished folder cannot be entered: its own message
        FatalReport report;
        std::function<std::string(ExportTest&)> named;
        std::set<std::string> left;      // what the finished folder holds afterwards
        std::set<std::string> pictures;  // and Plan_1 when it is a folder
    };
    auto nothing = [](ExportTest&) { return std::string(); };
    const Case cases[] = {
        {"no finished folder", [](ExportTest& t) { removeTree(t.finished()); }, true, FatalReport::FileWrite, nothing,
         {"<no folder>"}, {}},
        // Nobody, not even the superuser, makes folders in /proc.
        {"a finished folder that takes no folders", [](ExportTest&) { setWorkFolders(shell.projectsFolder, "/proc/"); }, false,
         FatalReport::FileWrite, [](ExportTest&) { return std::string("/proc/Plan_1"); }, {}, {}},
        // An export stopped before its first picture leaves no empty folder.
        {"no blank export page", [](ExportTest&) { std::remove(blankExportPagePath().c_str()); }, false,
         FatalReport::ImageLoad, [](ExportTest&) { return blankExportPagePath(); }, {}, {}},
        // Page 1 was written: a folder with it alone would pass for the export.
        {"a symbol without its mask file on page 2",
         [](ExportTest& t) { t.add(makeElement("fehlt", 10, 10, 0, 0, "", "", "", 1, 2)); }, false,
         FatalReport::FileRead, [](ExportTest&) { return symbolMaskPath("original", "fehlt", 1); }, {}, {}},
        {"unreadable preferences",
         [](ExportTest&) {
             // A folder in place of the preferences file makes reading it fail.
             std::remove(shell.preferencesFile.c_str());
             mkdir(shell.preferencesFile.c_str(), 0755);
         },
         false, FatalReport::FileRead, [](ExportTest&) { return shell.preferencesFile; }, {}, {}},
        // A full disk: no file may grow past a few bytes.
        {"a sheet that cannot be saved",
         [](ExportTest&) {
             // When a write would exceed RLIMIT_FSIZE, SIGXFSZ would end the process. Ignored, the
             // write fails instead.
             std::signal(SIGXFSZ, SIG_IGN);
             // A 1000-byte soft limit with an unlimited hard limit, so that the limit can be
             // raised back afterwards.
             rlimit small{1000, RLIM_INFINITY};
             setrlimit(RLIMIT_FSIZE, &small);
         },
         false, FatalReport::ImageCreate, [](ExportTest& t) { return t.finished("Plan_1/1.bmp"); }, {}, {}},
    };
    // The current limit is saved and restored right after each export, before any check can stop
    // the loop.
    rlimit unlimited;
    getrlimit(RLIMIT_FSIZE, &unlimited);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        activeRecord().currentPage = "2";
        c.arrange(*this);
        exportNow();
        setrlimit(RLIMIT_FSIZE, &unlimited);
        const ReportText expected = c.folderCheck ? ReportText{lang(64), lang(65)} : noticeReportText(c.report, c.named(*this));
        ASSERT_EQ(fakeUi.messages.size(), 2u);
        EXPECT_EQ(fakeUi.messages[1].title, expected.title);
        EXPECT_EQ(fakeUi.messages[1].text, expected.text);
        EXPECT_EQ(fakeUi.messages[1].kind, MessageKind::Notice);
        // /proc is not listed, so the folder checks are skipped there.
        if (shell.finishedFolder == "/proc/") continue;
        // A failed export leaves the finished folder as it was: empty, or, in the first case,
        // absent.
        EXPECT_EQ(filesIn(finished()), c.left);
        if (isFolder(finished("Plan_1"))) {
            EXPECT_EQ(filesIn(finished("Plan_1")), c.pictures);
        }
    }
}

TEST_F(ExportTest, RelativeFoldersTwiceInARow) {
    // Folders relative to the working folder, as start-up keeps them when
    // they exist there.
    ASSERT_EQ(chdir(dir.c_str()), 0);
    setWorkFolders("Projects/", "Finished_Projects/");
    activeRecord().pageCount = "1";
    for (const char* folder : {"Plan_1", "Plan_2"}) {
        exportNow();
        expectCompleted(std::string("Finished_Projects/") + folder);
        EXPECT_EQ(filesIn(finished(folder)), std::set<std::string>{"1.bmp"});
    }
    EXPECT_EQ(workingFolder() + "/", dir);
}

// A name already taken by a plain file is skipped like a folder, and a
// finished folder typed without its trailing "/" still names the folder the
// pictures went into.
TEST_F(ExportTest, TakenNamesAreSkippedAndTheMessageNamesTheRealFolder) {
    activeRecord().pageCount = "1";
    // finished() ends in "/". Dropping it gives the folder as typed without the slash.
    const std::string typed = finished().substr(0, finished().size() - 1);
    struct Case { const char* what; std::string finishedFolder; std::vector<std::string> files; bool link = false; };
    const Case cases[] = {
        {"a plain file named Plan_1", finished(), {"Plan_1"}},
        {"files named Plan_1 and Plan_2", finished(), {"Plan_1", "Plan_2"}},
        {"a folder typed without its slash", typed, {}},
        {"without its slash and a file in the way", typed, {"Plan_1"}},
        {"a link to nowhere named Plan_1", finished(), {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        removeTree(finished());
        ASSERT_EQ(mkdir(finished().c_str(), 0755), 0);
        for (const std::string& f : c.files) writeTextFile(finished(f), "keep");
        if (c.link) {
            // A link pointing nowhere still takes the name Plan_1.
            ASSERT_EQ(symlink((dir + "nirgends").c_str(), finished("Plan_1").c_str()), 0);
        }
        setWorkFolders(shell.projectsFolder, c.finishedFolder);
        exportNow();
        // Each taken name moves the export one number on: 0 taken gives Plan_1, 1 gives Plan_2, 2
        // gives Plan_3. The message must name that folder with its "/" even when the slash was
        // typed without.
        const size_t taken = c.files.size() + (c.link ? 1 : 0);
        const std::string expected = finished(taken == 0 ? "Plan_1" : taken == 1 ? "Plan_2" : "Plan_3");
        expectCompleted(expected);
        EXPECT_EQ(filesIn(expected), std::set<std::string>{"1.bmp"});
        // The files in the way must keep their content.
        for (const std::string& f : c.files) EXPECT_EQ(readTextFile(finished(f)), "keep");
    }
}
