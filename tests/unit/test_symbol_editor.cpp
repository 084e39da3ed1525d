// The symbol editor's core through its clicks and commands, on the scripted
// toolkit: the tools make the shapes the description language names, undo
// and redo whole drawings, selection moves and deletes, the rules show at
// their pixel, the variants strip, opening with the problem's line, and the
// save-as flow with its name checks and failures.
#include <gtest/gtest.h>

#include "base/atomic_file.h"
#include "base/resets.h"
#include "base/shell.h"
#include "fake_ui.h"
#include "library/catalogue.h"
#include "symedit/symbol_editor.h"
#include "test_env.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include <string>
#include <vector>

namespace {

// A symbol every rule accepts: leads to two pins, a box between them.
const char* goodSymbol =
    "size 4 2\n"
    "variants 4\n"
    "line 0 10 10 10\n"
    "rect 10 5 20 10\n"
    "line 30 10 40 10\n"
    "pin 0 10\n"
    "pin 40 10\n";

SymbolDrawing drawingOf(const std::string& text) {
    SymbolDrawing d;
    DescriptionProblem problem;
    EXPECT_TRUE(readSymbolDrawing(text, d, &problem)) << problem.line << ": " << problem.what;
    return d;
}

struct SymbolEditor : ::testing::Test {
    std::string prog;
    void SetUp() override {
        runRegisteredResets();
        resetFakeUi();
        prog = copyProgramFolder();
        ASSERT_TRUE(startSymbolEditor(prog, ""));
        editorNewDrawing(4, 2);
        fakeUi.messages.clear();
    }
    void TearDown() override {
        ::chmod((prog + "Objects/original").c_str(), 0755);
        removeTree(prog);
    }
    // Clicks and motions at the centre of a box pixel's square in the view.
    int at(int p) const { return editorViewOffset() + p * symbolEditor.zoom + symbolEditor.zoom / 2; }
    void click(int x, int y) { editorLeftClick(at(x), at(y)); }
    void rightClick(int x, int y) { editorRightClick(at(x), at(y)); }
    void point(int x, int y) { editorPointer(at(x), at(y)); }
    void tool(EditorTool t) { editorCommand(firstToolCommand + int(t)); }
    // The colour the window shows for box pixel (x, y).
    uint32_t shown(int x, int y) const { return getPixel(*fakeUi.editor.view, at(x), at(y)); }
    std::string written() const { return writeSymbolDrawing(symbolEditor.drawing); }
    std::string library() const { return prog + "Objects/original/"; }
};

TEST_F(SymbolEditor, EveryToolHasOneRowInItsOrderWithCaptionHintAndProcedures) {
    const auto& table = editorToolTable();
    ASSERT_EQ(table.size(), size_t(EditorTool::Pin) + 1);
    for (size_t i = 0; i < table.size(); ++i) {
        EXPECT_EQ(size_t(table[i].tool), i);
        EXPECT_FALSE(lang(table[i].caption).empty()) << i;
        EXPECT_FALSE(lang(table[i].hint).empty()) << i;
        EXPECT_TRUE(table[i].click && table[i].rightClick) << i;
    }
    // The window got one button per tool, and the chosen one is marked.
    EXPECT_EQ(fakeUi.editor.tools.size(), table.size());
    tool(EditorTool::Pin);
    EXPECT_EQ(fakeUi.editor.tool, firstToolCommand + int(EditorTool::Pin));
}

TEST_F(SymbolEditor, EachToolMakesTheShapeOfTheDescriptionLanguage) {
    struct Case {
        EditorTool tool;
        std::vector<int> clicks;  // x y pairs
        bool rightClickEnds;
        ShapeKind kind;
        std::vector<int> values;
        double from, to;
    };
    const Case cases[] = {
        {EditorTool::Line, {0, 10, 20, 10, 20, 5}, true, ShapeKind::Line, {0, 10, 20, 10, 20, 5}, 0, 0},
        {EditorTool::Polygon, {14, 3, 14, 17, 26, 10}, true, ShapeKind::Polygon, {14, 3, 14, 17, 26, 10}, 0, 0},
        {EditorTool::Solid, {5, 5, 9, 5, 7, 9}, true, ShapeKind::Solid, {5, 5, 9, 5, 7, 9}, 0, 0},
        {EditorTool::Dashed, {2, 4, 30, 4}, false, ShapeKind::Dashed, {3, 2, 2, 4, 30, 4}, 0, 0},
        // Corners in any order give the top-left corner and the sizes.
        {EditorTool::Rect, {25, 15, 10, 5}, false, ShapeKind::Rect, {10, 5, 15, 10}, 0, 0},
        {EditorTool::Box, {10, 5, 25, 15}, false, ShapeKind::Box, {10, 5, 15, 10}, 0, 0},
        {EditorTool::Circle, {20, 10, 23, 14}, false, ShapeKind::Circle, {20, 10, 5}, 0, 0},
        {EditorTool::Disc, {20, 10, 20, 7}, false, ShapeKind::Disc, {20, 10, 3}, 0, 0},
        // Angles count counter-clockwise from the right, y growing downwards.
        {EditorTool::Arc, {20, 10, 26, 10, 20, 4}, false, ShapeKind::Arc, {20, 10, 6}, 0, 90},
        {EditorTool::Arc, {20, 10, 20, 16, 14, 10}, false, ShapeKind::Arc, {20, 10, 6}, 270, 180},
    };
    for (const Case& c : cases) {
        editorNewDrawing(4, 2);
        tool(c.tool);
        for (size_t i = 0; i + 1 < c.clicks.size(); i += 2) click(c.clicks[i], c.clicks[i + 1]);
        if (c.rightClickEnds) {
            EXPECT_TRUE(symbolEditor.drawing.shapes.empty()) << "an open-ended shape waits for the right click";
            rightClick(0, 0);
        }
        ASSERT_EQ(symbolEditor.drawing.shapes.size(), 1u) << int(c.tool);
        const SymbolShape& s = symbolEditor.drawing.shapes[0];
        EXPECT_EQ(s.kind, c.kind) << int(c.tool);
        EXPECT_EQ(s.values, c.values) << int(c.tool);
        EXPECT_EQ(s.from, c.from) << int(c.tool);
        EXPECT_EQ(s.to, c.to) << int(c.tool);
        EXPECT_TRUE(symbolEditor.pending.empty());
        EXPECT_TRUE(symbolEditor.modified);
    }
}

TEST_F(SymbolEditor, PinsSnapToTheGridAndTextsComeFromTheInputInTheLabelLetters) {
    tool(EditorTool::Pin);
    click(12, 6);
    click(39, 16);
    click(11, 9);  // the same grid point again adds nothing
    ASSERT_EQ(symbolEditor.drawing.pins.size(), 2u);
    EXPECT_EQ(symbolEditor.drawing.pins[0].x, 10);
    EXPECT_EQ(symbolEditor.drawing.pins[0].y, 10);
    EXPECT_EQ(symbolEditor.drawing.pins[1].x, 40);
    EXPECT_EQ(symbolEditor.drawing.pins[1].y, 20);

    tool(EditorTool::Text);
    fakeUi.inputAnswers = {"R1", "", "\x01"};
    click(14, 3);
    ASSERT_EQ(symbolEditor.drawing.labels.size(), 1u);
    EXPECT_EQ(symbolEditor.drawing.labels[0].text, "R1");
    EXPECT_EQ(symbolEditor.drawing.labels[0].x, 14);
    EXPECT_GT(symbolEditor.drawing.labels[0].width, 0);
    click(2, 2);  // cancelled input: nothing
    EXPECT_EQ(symbolEditor.drawing.labels.size(), 1u);
    click(2, 2);  // a letter without a glyph is told and not drawn
    EXPECT_EQ(symbolEditor.drawing.labels.size(), 1u);
    ASSERT_EQ(fakeUi.messages.size(), 1u);
    // The label's ink shows in the view.
    bool ink = false;
    forEachLabelRun(symbolEditor.drawing.labels[0], 14, 3, [&](long long x, long long y, int, int) {
        ink = ink || shown(int(x), int(y)) == editorInkColour;
    });
    EXPECT_TRUE(ink);
}

TEST_F(SymbolEditor, TooFewPointsAndEscapeLeaveTheDrawingAsItWas) {
    tool(EditorTool::Line);
    click(5, 5);
    rightClick(5, 5);
    tool(EditorTool::Polygon);
    click(5, 5);
    click(9, 5);
    rightClick(0, 0);
    tool(EditorTool::Rect);
    click(5, 5);
    editorCommand(cmdEditorCancel);
    EXPECT_TRUE(symbolEditor.pending.empty());
    click(8, 8);  // a new first corner, not the second
    EXPECT_TRUE(symbolEditor.drawing.shapes.empty());
    EXPECT_FALSE(symbolEditor.modified);
    EXPECT_TRUE(symbolEditor.undo.empty());
    // Clicks off the box do nothing.
    editorLeftClick(at(-1), at(4));
    editorLeftClick(at(41), at(3));
    EXPECT_EQ(symbolEditor.pending.size(), 2u);
}

TEST_F(SymbolEditor, UndoAndRedoStepThroughWholeDrawings) {
    editorCommand(cmdEditorUndo);  // nothing to undo
    tool(EditorTool::Pin);
    click(0, 10);
    const std::string one = written();
    tool(EditorTool::Line);
    click(0, 10);
    click(20, 10);
    rightClick(0, 0);
    const std::string two = written();
    editorCommand(cmdEditorVariants8);
    const std::string three = written();
    EXPECT_EQ(symbolEditor.drawing.variants, 8);

    editorCommand(cmdEditorUndo);
    EXPECT_EQ(written(), two);
    editorCommand(cmdEditorUndo);
    EXPECT_EQ(written(), one);
    editorCommand(cmdEditorRedo);
    EXPECT_EQ(written(), two);
    editorCommand(cmdEditorRedo);
    EXPECT_EQ(written(), three);
    editorCommand(cmdEditorRedo);  // nothing left to redo
    EXPECT_EQ(written(), three);

    editorCommand(cmdEditorUndo);
    editorCommand(cmdEditorUndo);
    tool(EditorTool::Pin);
    click(40, 10);  // a new edit drops what could be redone
    editorCommand(cmdEditorRedo);
    EXPECT_EQ(symbolEditor.drawing.pins.size(), 2u);
    EXPECT_TRUE(symbolEditor.drawing.shapes.empty());
}

TEST_F(SymbolEditor, SelectPicksUpMovesAndDeletes) {
    editorSetDrawing(drawingOf(std::string(goodSymbol) + "text 18 7 1 R\n"), "", "");
    tool(EditorTool::Select);
    // A pin wins over the stroke it sits on.
    click(0, 10);
    EXPECT_EQ(symbolEditor.selection, (EditorItem{SymbolItem::Pin, 0}));
    editorCommand(cmdEditorCancel);
    // A stroke is found one pixel off; the next click puts it down moved.
    click(12, 6);
    ASSERT_EQ(symbolEditor.selection, (EditorItem{SymbolItem::Shape, 1}));
    EXPECT_TRUE(symbolEditor.carrying);
    point(14, 7);
    EXPECT_EQ(shown(12, 6), editorSelectionColour) << "the carried rectangle follows the pointer";
    click(14, 7);
    EXPECT_EQ(symbolEditor.drawing.shapes[1].values, (std::vector<int>{12, 6, 20, 10}));
    EXPECT_FALSE(symbolEditor.carrying);
    // A pin moves in whole cells.
    click(40, 10);
    click(33, 12);
    EXPECT_EQ(symbolEditor.drawing.pins[1].x, 30);
    EXPECT_EQ(symbolEditor.drawing.pins[1].y, 10);
    // A label moves by the pixel; putting it down where it was is no edit.
    const size_t undoBefore = symbolEditor.undo.size();
    const SymbolLabel& label = symbolEditor.drawing.labels[0];
    click(label.x + 1, label.y + 1);
    ASSERT_EQ(symbolEditor.selection, (EditorItem{SymbolItem::Label, 0}));
    click(label.x + 1, label.y + 1);
    EXPECT_EQ(symbolEditor.undo.size(), undoBefore);
    // Delete removes the chosen item; a click on nothing chooses nothing.
    editorCommand(cmdEditorDelete);
    EXPECT_TRUE(symbolEditor.drawing.labels.empty());
    EXPECT_EQ(symbolEditor.selection.kind, SymbolItem::None);
    click(35, 18);
    EXPECT_EQ(symbolEditor.selection.kind, SymbolItem::None);
    editorCommand(cmdEditorDelete);
    EXPECT_EQ(symbolEditor.drawing.shapes.size(), 3u);
    editorCommand(cmdEditorUndo);
    EXPECT_EQ(symbolEditor.drawing.labels.size(), 1u);
}

TEST_F(SymbolEditor, RuleBreaksShowAtTheirPixelAndInTheStatusLine) {
    editorSetDrawing(drawingOf(goodSymbol), "", "");
    EXPECT_TRUE(symbolEditor.breaks.empty());
    EXPECT_NE(fakeUi.editor.status.find(lang(Text::SymEdRulesKept)), std::string::npos);
    EXPECT_EQ(shown(5, 10), editorInkColour);
    EXPECT_EQ(shown(0, 0), editorGridPointColour);
    EXPECT_EQ(shown(5, 0), editorGridLineColour);
    EXPECT_EQ(shown(5, 3), colourWhite);

    // A stroke along the top border, away from any pin.
    tool(EditorTool::Line);
    click(15, 0);
    click(25, 0);
    rightClick(0, 0);
    ASSERT_FALSE(symbolEditor.breaks.empty());
    const SymbolRuleBreak& b = symbolEditor.breaks.front();
    EXPECT_EQ(b.rule, SymbolRule::StrokeOnBorder);
    EXPECT_EQ(b.item, SymbolItem::Shape);
    EXPECT_EQ(b.index, 3);
    EXPECT_EQ(shown(20, 0), editorBreakColour) << "the offending stroke is red";
    EXPECT_EQ(shown(5, 10), editorInkColour) << "the others stay black";
    EXPECT_NE(fakeUi.editor.status.find(ruleBreakText(b)), std::string::npos);
    EXPECT_NE(ruleBreakText(b).find(lang(Text::SymEdRuleStrokeOnBorder)), std::string::npos);
    editorCommand(cmdEditorUndo);
    EXPECT_TRUE(symbolEditor.breaks.empty());

    // Without pins the symbol has none to offer.
    editorSetDrawing(drawingOf("size 2 2\nline 5 5 15 5\n"), "", "");
    ASSERT_FALSE(symbolEditor.breaks.empty());
    EXPECT_EQ(symbolEditor.breaks.front().rule, SymbolRule::NoPin);
}

TEST_F(SymbolEditor, TheStripShowsEveryVariantAsItIsPlaced) {
    editorSetDrawing(drawingOf(std::string(goodSymbol) + "text 18 7 1 R\n"), "", "");
    for (int variants : {2, 4, 8}) {
        editorSetVariants(variants);
        const Raster& strip = *fakeUi.editor.strip;
        int left = 0, height = 0;
        for (int v = 1; v <= variants; ++v) {
            const SymbolMask m = variantMask(symbolEditor.drawing, v);
            for (int y = 0; y < m.height; ++y)
                for (int x = 0; x < m.width; ++x) {
                    const uint32_t c = getPixel(strip, left + x * editorStripScale, y * editorStripScale);
                    ASSERT_EQ(c == editorInkColour, m.at(x, y) == 1) << "variant " << v << " at " << x << "," << y;
                }
            left += m.width * editorStripScale + editorStripGap;
            height = std::max(height, m.height * editorStripScale);
        }
        EXPECT_EQ(strip.width, left - editorStripGap);
        EXPECT_EQ(strip.height, height);
    }
    // The turned variants are upright boxes of the other size.
    EXPECT_EQ(variantMask(symbolEditor.drawing, 2).width, symbolEditor.drawing.height);
}

TEST_F(SymbolEditor, OpeningTakesADescriptionOrFolderAndNamesTheFaultyLine) {
    // A library symbol through its folder keeps its names.
    ASSERT_TRUE(editorOpen(library() + "diode/"));
    EXPECT_EQ(symbolEditor.library, "original");
    EXPECT_EQ(symbolEditor.kind, "diode");
    EXPECT_EQ(symbolEditor.drawing.pins.size(), 2u);
    EXPECT_FALSE(symbolEditor.modified);
    EXPECT_TRUE(symbolEditor.breaks.empty());
    const std::string diode = written();

    struct Case {
        const char* text;
        int line;
    };
    const Case faulty[] = {
        {"size 4 2\nline 0 10 40 10\nwobble 3\n", 3},
        {"size 4 2\n\nline 0 10\n", 3},
        {"\x89PNG\r\n\x1a\n", 1},
    };
    const std::string dir = makeTempFolder();
    for (const Case& c : faulty) {
        fakeUi.messages.clear();
        writeTextFile(dir + "x.sym", c.text);
        EXPECT_FALSE(editorOpen(dir + "x.sym"));
        ASSERT_EQ(fakeUi.messages.size(), 1u) << c.text;
        EXPECT_NE(fakeUi.messages[0].text.find(lang(Text::SymEdRuleOnLine) + " " + std::to_string(c.line) + ":"),
                  std::string::npos)
            << fakeUi.messages[0].text;
        EXPECT_EQ(written(), diode) << "the drawing stays";
    }
    // Far too long to be a description: told as unreadable, not read.
    fakeUi.messages.clear();
    writeTextFile(dir + "gross.sym", std::string(size_t(editorMaxDescriptionBytes) + 1, '#'));
    EXPECT_FALSE(editorOpen(dir + "gross.sym"));
    ASSERT_EQ(fakeUi.messages.size(), 1u);
    EXPECT_NE(fakeUi.messages[0].text.find(lang(Text::SymEdOpenUnreadable)), std::string::npos);
    fakeUi.messages.clear();
    EXPECT_FALSE(editorOpen(dir + "nothing.sym"));
    ASSERT_EQ(fakeUi.messages.size(), 1u);
    EXPECT_NE(fakeUi.messages[0].text.find(dir + "nothing.sym"), std::string::npos);
    // The program's one argument opens a symbol at its start.
    ASSERT_TRUE(startSymbolEditor(prog, library() + "diode"));
    EXPECT_EQ(symbolEditor.kind, "diode");
    EXPECT_EQ(written(), diode);
    // A description outside the library opens as a new symbol.
    writeTextFile(dir + "x.sym", goodSymbol);
    ASSERT_TRUE(editorOpen(dir + "x.sym"));
    EXPECT_TRUE(symbolEditor.kind.empty());
    removeTree(dir);
}

// The editor's start sweeps what saves of ended processes left in every
// library, as the main program's start does: a half-written folder goes, an
// old folder a replace had moved aside comes back, and the folder of a save
// still running stays.
TEST_F(SymbolEditor, ItsStartSweepsTheWorkFoldersOfSavesWhoseProcessEnded) {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ASSERT_EQ(::waitpid(child, nullptr, 0), child);
    const std::string dead = std::to_string(child), live = std::to_string(::getpid());
    const std::string other = prog + "Objects/eigene/";
    ASSERT_EQ(::mkdir(other.c_str(), 0755), 0);
    const std::string works[] = {library() + ".motor." + dead + ".0.symbol~", other + ".relais." + dead + ".3.symbol~",
                                 library() + ".motor." + live + ".1.symbol~", library() + ".neu." + dead + ".2.replaced~"};
    for (const std::string& work : works) {
        ASSERT_EQ(::mkdir(work.c_str(), 0755), 0);
        writeTextFile(work + "/x.txt", "x");
    }
    ASSERT_TRUE(startSymbolEditor(prog, ""));
    EXPECT_FALSE(pathExists(works[0]));
    EXPECT_FALSE(pathExists(works[1]));
    EXPECT_TRUE(pathExists(works[2] + "/x.txt")) << "a save still running";
    EXPECT_EQ(readTextFile(library() + "neu/x.txt"), "x");
}

TEST_F(SymbolEditor, F1OpensTheHelpAtTheEditorsOwnPage) {
    const std::string bin = makeTempFolder();
    writeTextFile(bin + "kchmviewer", "#!/bin/sh\necho \"$*\" > '" + bin + "ran'\n");
    ASSERT_EQ(::chmod((bin + "kchmviewer").c_str(), 0755), 0);
    const std::string path = getenv("PATH") ? getenv("PATH") : "";
    setenv("PATH", (bin + ":" + path).c_str(), 1);
    editorCommand(cmdEditorHelp);
    setenv("PATH", path.c_str(), 1);
    std::string ran;
    for (int i = 0; i < 200 && (ran = readTextFile(bin + "ran")).find('\n') == std::string::npos; ++i) ::usleep(50000);
    EXPECT_EQ(ran, "-showPage Objekteditor.html " + prog + "Help/vorquill2_0.chm\n");
    EXPECT_TRUE(pathExists(prog + "Help/vorquill2_0.chm"));
    EXPECT_TRUE(fakeUi.messages.empty());
    removeTree(bin);
}

// ---- saving ----

struct SymbolEditorSave : SymbolEditor {
    void SetUp() override {
        SymbolEditor::SetUp();
        editorSetDrawing(drawingOf(goodSymbol), "", "");
        // Drawn, not saved yet: the label is the edit.
        tool(EditorTool::Text);
        fakeUi.inputAnswers = {"R"};
        click(18, 7);
        ASSERT_TRUE(symbolEditor.modified);
        FileFailure f;
        std::vector<CatalogueFolder> folders;
        ASSERT_TRUE(readCatalogueFolders(folders, f)) << f.file;
        ASSERT_FALSE(folders.empty());
        folderName = folders[size_t(folder)].name;
        fakeUi.messages.clear();
    }
    int folder = 0;  // the first folder row the chooser offers
    std::string folderName;
    // The answers of a save of a new symbol: its folder name, the catalogue
    // folder and the name in the catalogue.
    void answer(const std::string& name, int catalogueFolder, const std::string& shownName) {
        fakeUi.inputAnswers = {name, shownName};
        fakeUi.editor.catalogueAnswers = {catalogueFolder};
    }
    bool listed(const std::string& kind) {
        FileFailure f;
        EXPECT_TRUE(loadCatalogue("Treealle", f)) << f.file;
        for (const CatalogueEntry& e : catalogueEntries)
            if (e.Datei == kind && e.Library == "original") return true;
        return false;
    }
};

TEST_F(SymbolEditorSave, ANewSymbolIsWrittenWholeAndEnteredUnderTheChosenFolder) {
    answer("testsym", folder, "Testsymbol");
    ASSERT_EQ(editorSaveAs(), SaveOutcome::Saved);
    EXPECT_TRUE(fakeUi.messages.empty());
    const std::string dir = library() + "testsym/";
    for (const char* f : {"testsym.txt", "testsym.sym", "1000.bmp", "1001.bmp", "1.lst", "4000.bmp", "4.lst"})
        EXPECT_TRUE(pathExists(dir + f)) << f;
    EXPECT_FALSE(pathExists(dir + "5.lst"));
    std::string mask;
    ASSERT_TRUE(readWholeFile(dir + "2.lst", mask));
    EXPECT_EQ(mask, maskFileBytes(variantMask(symbolEditor.drawing, 2)));
    EXPECT_EQ(readTextFile(dir + "testsym.sym"), written());
    EXPECT_FALSE(symbolEditor.modified);
    EXPECT_EQ(symbolEditor.kind, "testsym");
    // The folder came with the place it was meant for, should the entry never be made.
    SymbolPlace place;
    ASSERT_TRUE(readSymbolPlace(readTextFile(dir + symbolPlaceFileName), place));
    EXPECT_EQ(place.bezeichnung, "Testsymbol");
    ASSERT_FALSE(place.folderPath.empty());
    EXPECT_EQ(place.folderPath.back(), folderName);

    // In the catalogue: the last child of the folder, one level deeper, before the built-in entries.
    FileFailure f;
    ASSERT_TRUE(loadCatalogue("Treealle", f));
    size_t at = 0, folderAt = 0;
    for (size_t i = 0; i < catalogueEntries.size(); ++i) {
        if (catalogueEntries[i].Datei == "testsym") at = i;
        if (catalogueEntries[i].Ordner == 1 && catalogueEntries[i].Bezeichnung == folderName) folderAt = i;
    }
    ASSERT_GT(at, folderAt);
    const CatalogueEntry& e = catalogueEntries[at];
    EXPECT_EQ(e.Bezeichnung, "Testsymbol");
    EXPECT_EQ(e.Library, "original");
    EXPECT_EQ(e.Ordner, 0);
    EXPECT_EQ(e.Ebene, catalogueEntries[folderAt].Ebene + 1);
    for (size_t i = folderAt + 1; i < at; ++i) EXPECT_GT(catalogueEntries[i].Ebene, catalogueEntries[folderAt].Ebene);
    ASSERT_LT(at + 1, catalogueEntries.size());
    EXPECT_LE(catalogueEntries[at + 1].Ebene, catalogueEntries[folderAt].Ebene);
    EXPECT_FALSE(isBuiltInKind(catalogueEntries[folderAt + 1].Datei));

    // Saved again under its name: the replace question, no second catalogue row.
    editorSetVariants(2);
    fakeUi.inputAnswers = {"testsym"};
    fakeUi.answers = {Answer::Yes};
    ASSERT_EQ(editorSaveAs(), SaveOutcome::Saved);
    EXPECT_EQ(fakeUi.editor.catalogueCalls, 1);
    EXPECT_EQ(readTextFile(dir + "testsym.sym"), written());
    EXPECT_TRUE(pathExists(dir + "2.lst"));
    EXPECT_FALSE(pathExists(dir + "3.lst")) << "the old folder's files are gone with it";
    int rows = 0;
    for (const CatalogueEntry& c : catalogueEntries) rows += c.Datei == "testsym";
    EXPECT_EQ(rows, 1);
}

TEST_F(SymbolEditorSave, NamesThatCannotBeASymbolFolderAreRefusedAndATakenOneIsAskedFor) {
    for (const char* name : {"..", "a/b", ".versteckt", "Linie", "Text", "zwei Worte", "x\ty"}) {
        fakeUi.messages.clear();
        answer(name, folder, "X");
        EXPECT_EQ(editorSaveAs(), SaveOutcome::Refused) << name;
        ASSERT_EQ(fakeUi.messages.size(), 1u) << name;
        EXPECT_NE(fakeUi.messages[0].text.find(lang(Text::SymEdNameInvalid)), std::string::npos);
    }
    fakeUi.inputAnswers.clear();
    EXPECT_EQ(editorSaveAs(), SaveOutcome::Cancelled) << "no name typed";

    const std::string before = readTextFile(library() + "diode/1.lst");
    fakeUi.messages.clear();
    fakeUi.inputAnswers = {"diode"};
    fakeUi.answers = {Answer::No};
    EXPECT_EQ(editorSaveAs(), SaveOutcome::Cancelled);
    ASSERT_EQ(fakeUi.messages.size(), 1u);
    EXPECT_EQ(fakeUi.messages[0].title, lang(Text::SymEdNameTakenTitle));
    EXPECT_EQ(readTextFile(library() + "diode/1.lst"), before);

    // The chooser offers the catalogue's folders, each after the one it stands in.
    answer("neu", -1, "X");
    EXPECT_EQ(editorSaveAs(), SaveOutcome::Cancelled) << "no catalogue folder chosen";
    const std::vector<FolderRow>& rows = fakeUi.editor.folderRows;
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows[0].name, folderName);
    EXPECT_EQ(rows[0].parent, -1);
    for (size_t i = 0; i < rows.size(); ++i) EXPECT_LT(rows[i].parent, int(i));
    answer("neu", 0, "");
    EXPECT_EQ(editorSaveAs(), SaveOutcome::Cancelled) << "no name for the catalogue";
    EXPECT_FALSE(pathExists(library() + "neu"));
    EXPECT_FALSE(listed("neu"));
    EXPECT_TRUE(symbolEditor.modified);
}

TEST_F(SymbolEditorSave, ASymbolBreakingARuleIsNotSavedAndTheMessageSaysWhichAndWhere) {
    tool(EditorTool::Line);
    click(15, 0);
    click(25, 0);
    rightClick(0, 0);
    answer("kaputt", folder, "Kaputt");
    EXPECT_EQ(editorSaveAs(), SaveOutcome::Refused);
    ASSERT_EQ(fakeUi.messages.size(), 1u);
    EXPECT_NE(fakeUi.messages[0].text.find(lang(Text::SymEdRuleStrokeOnBorder)), std::string::npos);
    EXPECT_NE(fakeUi.messages[0].text.find(lang(Text::SymEdRuleAtPoint) + " "), std::string::npos);
    EXPECT_EQ(fakeUi.editor.catalogueCalls, 0);
    EXPECT_FALSE(pathExists(library() + "kaputt"));
    EXPECT_EQ(symbolEditor.drawing.shapes.size(), 4u);
}

TEST_F(SymbolEditorSave, FailuresAreToldAndLoseNothingDrawn) {
    const std::string drawn = written();
    auto failsWithMessage = [&](const char* what) {
        ASSERT_EQ(fakeUi.messages.size(), 1u) << what;
        EXPECT_EQ(fakeUi.messages[0].kind, MessageKind::Error) << what;
        EXPECT_EQ(written(), drawn) << what;
        EXPECT_TRUE(symbolEditor.modified) << what;
        fakeUi.messages.clear();
    };

    {  // A full disk: the files cannot grow.
        FileWritesFail full;
        answer("voll", folder, "Voll");
        EXPECT_EQ(editorSaveAs(), SaveOutcome::Failed);
    }
    failsWithMessage("full disk");
    EXPECT_FALSE(pathExists(library() + "voll/voll.txt"));
    EXPECT_FALSE(listed("voll"));

    // A library folder that takes no new entry (a file where the folder was).
    const std::string lib = prog + "Objects/original";
    ASSERT_EQ(::rename(lib.c_str(), (lib + ".weg").c_str()), 0);
    writeTextFile(lib, "");
    answer("gesperrt", folder, "Gesperrt");
    EXPECT_EQ(editorSaveAs(), SaveOutcome::Failed);
    failsWithMessage("library folder");
    ::remove(lib.c_str());
    ASSERT_EQ(::rename((lib + ".weg").c_str(), lib.c_str()), 0);

    // No catalogue database: nothing is written at all.
    ASSERT_EQ(::rename((prog + "Objects/main.obj").c_str(), (prog + "Objects/main.weg").c_str()), 0);
    answer("ohnekatalog", folder, "Ohne");
    EXPECT_EQ(editorSaveAs(), SaveOutcome::Failed);
    failsWithMessage("catalogue missing");
    EXPECT_FALSE(pathExists(library() + "ohnekatalog"));
    EXPECT_FALSE(pathExists(prog + "Objects/main.obj")) << "no empty database made in its place";
    ASSERT_EQ(::rename((prog + "Objects/main.weg").c_str(), (prog + "Objects/main.obj").c_str()), 0);

    // After all that the drawing still saves.
    answer("danach", folder, "Danach");
    EXPECT_EQ(editorSaveAs(), SaveOutcome::Saved);
    EXPECT_TRUE(listed("danach"));
}

}  // namespace
