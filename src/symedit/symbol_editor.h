// The symbol editor: one symbol drawing on a box of grid cells, edited with
// tools, checked live against the rules every library symbol keeps, shown
// enlarged with its variants beside it, and saved as a complete file set into
// a library folder and the catalogue. Display-free: the window is the seam's
// (base/ui.h), which hands clicks, motions and commands to the procedures
// here. One state, `symbolEditor`, written only by this layer's sources.
#pragma once
#include "base/text_ids.h"
#include "render/raster.h"
#include "render/symbol_build.h"
#include "render/symbol_drawing.h"

#include <string>
#include <vector>

enum class EditorTool { Select, Line, Polygon, Solid, Dashed, Rect, Box, Circle, Disc, Arc, Text, Pin };

// What the editor's menus, keys and tool buttons hand on. Tool commands are
// firstToolCommand + the tool's number.
enum EditorCommand : int {
    cmdEditorNew = 1,
    cmdEditorOpen,
    cmdEditorSaveAs,
    cmdEditorQuit,
    cmdEditorUndo,
    cmdEditorRedo,
    cmdEditorDelete,
    cmdEditorCancel,  // Escape: drops the points set and what is carried
    cmdEditorSize,
    cmdEditorTextScale,
    cmdEditorVariants2,
    cmdEditorVariants4,
    cmdEditorVariants8,
    cmdEditorHelp,
    firstToolCommand = 100,
};
inline constexpr const char* symbolEditorHelpTopic = "Objekteditor";

// One row per tool: what a left click and a right click do at a box pixel
// (a motion only moves what follows the pointer), the hint the status line
// shows and the key that chooses it. A shape tool collects
// `points` clicks and then makes its shape (0: as many as the user sets, at
// least `minPoints`, ended by a right click).
struct EditorToolRow {
    EditorTool tool;
    Text caption;
    Text hint;
    const char* shortcut;
    void (*click)(int x, int y);
    void (*rightClick)();
    ShapeKind shape;
    int points;
    int minPoints;
};
const std::vector<EditorToolRow>& editorToolTable();
const EditorToolRow& editorToolRow(EditorTool tool);

// An item of the drawing: a shape, a label or a pin, by its index.
struct EditorItem {
    SymbolItem kind = SymbolItem::None;
    int index = -1;
    bool operator==(const EditorItem&) const = default;
};

struct SymbolEditorState {
    SymbolDrawing drawing;
    // Where the drawing was opened from or last saved to; "" for a new one.
    std::string library, kind;
    bool modified = false;
    EditorTool tool = EditorTool::Line;
    std::vector<int> pending;          // points set so far, x y pairs, box pixels
    int pointerX = -1, pointerY = -1;  // box pixel under the pointer; -1 off the box
    EditorItem selection;
    bool carrying = false;             // the selection follows the pointer until the next click
    int carryFromX = 0, carryFromY = 0;
    std::vector<SymbolDrawing> undo, redo;  // whole drawings
    std::vector<SymbolRuleBreak> breaks;    // of the drawing as it stands
    std::vector<int> drawnBy;               // per box pixel, the first shape inking it
    int zoom = 8;                           // view pixels per box pixel
    int textScale = 1;
    int dashOn = 3, dashOff = 2;
    Raster base;   // grid, drawing, pins, rule breaks and selection
    Raster view;   // base plus what follows the pointer
    Raster strip;  // the variants side by side
};
extern const SymbolEditorState& symbolEditor;

inline constexpr int editorMaxCells = 40;      // columns or rows of a box
inline constexpr int editorUndoDepth = 200;    // drawings kept for undo
inline constexpr long long editorMaxDescriptionBytes = maxSymbolDescriptionBytes;
inline constexpr int editorViewWidth = 640;    // the enlarged box fits into this many view pixels
inline constexpr int editorViewHeight = 400;
inline constexpr int editorMinZoom = 2, editorMaxZoom = 16;
inline constexpr int editorViewMarginExtra = 4;  // view pixels beyond one cell around the box
inline constexpr int editorStripScale = 2;     // strip pixels per variant pixel
inline constexpr int editorStripGap = 12;      // strip pixels between variants

// Colours of the view.
inline constexpr uint32_t editorGridLineColour = rgbColour(222, 226, 240);
inline constexpr uint32_t editorGridPointColour = rgbColour(140, 150, 200);
inline constexpr uint32_t editorInkColour = colourBlack;
inline constexpr uint32_t editorPreviewColour = colourRed;
inline constexpr uint32_t editorSelectionColour = rgbColour(0, 170, 0);
inline constexpr uint32_t editorBreakColour = colourRed;
inline constexpr uint32_t editorPinColour = colourBlue;
inline constexpr uint32_t editorMarginColour = rgbColour(236, 236, 236);

// The view pixel where box pixel (0, 0) starts: a margin around the box
// shows the marks of pins on its edge whole.
int editorViewOffset();

// At the start: the work folders of symbol saves whose process ended are
// swept from every library, and a symbol folder no catalogue entry names is
// entered where its save meant it to go, or told once when it is not whole
// or records no place (enterUnlistedSymbols, symbolFolderWhole).
void settleSymbolLibraries();

// Starts the editor in the program folder `programFolder`: language table,
// window, and the symbol folder or description `argument` when not empty.
// False when the language file cannot be read or the window cannot be made.
bool startSymbolEditor(const std::string& programFolder, const std::string& argument);

// A new empty drawing of columns x rows cells.
void editorNewDrawing(int columns, int rows, int variants = 4);
// Replaces the drawing by a copy of `drawing`, as if opened from library/kind.
void editorSetDrawing(const SymbolDrawing& drawing, const std::string& library, const std::string& kind);
// Opens a description file, or a symbol folder through its description. A
// file that cannot be read or a description that is not understood is told
// (with the line and what is wrong) and the drawing stays as it was.
bool editorOpen(const std::string& path);

// What the window hands on; view coordinates are pixels of the enlarged view.
void editorCommand(int command);
void editorPointer(int viewX, int viewY);
void editorLeftClick(int viewX, int viewY);
void editorRightClick(int viewX, int viewY);

void editorSetTool(EditorTool tool);
void editorUndo();
void editorRedo();
void editorDelete();
void editorCancel();
void editorSetVariants(int variants);
bool editorResize(int columns, int rows);

// The item at box pixel (x, y): pins first, then labels, then shapes (a
// stroke is found one pixel off as well).
EditorItem editorHit(int x, int y);

// The rule break in words: the rule, the pixel, the variant and the
// description line where it has them.
std::string ruleBreakText(const SymbolRuleBreak& b);

// Saving under a library folder and a name the user types, into the
// catalogue for a new symbol. Each outcome keeps the drawing open.
enum class SaveOutcome { Saved, Cancelled, Refused, Failed };
SaveOutcome editorSaveAs();

// Paints the view from the base (and the base first, when `all`); the
// benchmark calls it per motion as the window does.
void editorRepaint(bool all);
