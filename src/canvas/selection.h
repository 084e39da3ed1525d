// Frame selection and the element clipboard. A frame drawn with two clicks
// catches every element of the shown page with a hit cell inside it; the
// caught elements can be copied, cut or deleted, and the copied ones pasted
// any number of times, on any page of any open project.
#pragma once
#include <cstdint>
#include <vector>

#include "model/model.h"
#include "render/raster.h"

struct SelectionState {
    std::vector<int32_t> selectedNumbers;  // caught numbers, in order of first appearance
    ElementList selectedElements;          // copies, coordinates relative to the frame's top-left corner
    Raster selectionImage;                 // the frame's contents: caught elements in blue on white
    ElementList clipboardElements;         // what Copy or Cut took, relative like selectedElements
};
extern SelectionState selection;

void resetSelection();

// Decides what the frame between the two corners catches (either drag
// direction), shows the caught elements in green, and builds the selection
// picture. A frame that catches nothing leaves the selection inactive, and so
// does a caught symbol whose mask cannot be read (after a message naming it).
void selectInFrame(int ax, int ay, int bx, int by);

// The frame tool on the canvas: a blue rubber band from the first corner.
void frameSelectPreview();
void frameSelectClick();

// The Edit commands. Copy, Cut and Delete act only on an active selection,
// Paste only once something was copied.
void copySelection();
void cutSelection();
void deleteSelection();
void startPaste();
void pastePreview();
void pasteClick();
