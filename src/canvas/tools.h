// The drawing tools: straight line, line, rectangle, point and text, and the
// pointer's hover highlight. Each has a preview (run by the canvas pass) and
// most a left-click action (run by the canvas click); the canvas dispatches
// to them by toolMode.
#pragma once
#include <string>
#include <vector>

#include "base/text_ids.h"
#include "model/model.h"

// What a tool does on the canvas, one row per tool mode: its preview in the
// canvas pass and its left and right click; null where it does nothing. A move
// mode's row also names the hint its drop leaves in the status line (Text{}
// for the other tools).
struct ToolRow {
    int mode;
    void (*preview)();
    void (*leftClick)();
    void (*rightClick)();
    Text dropHint;
};
const std::vector<ToolRow>& toolTable();
// The row of `mode`; null for a mode without one (idle).
const ToolRow* toolRow(int mode);

// Makes a line horizontal (dx > dy) or vertical (otherwise, ties included) by
// moving the second point onto the first point's row or column.
void applyAxisRule();

void straightLinePreview();
void straightLineClick();
void linePreview();
void lineClick();
void rectanglePreview();
void rectangleClick();
void pointPreview();
void pointClick();
void textPreview();
void textClick();
// The placing part of the point and text clicks (no commit of the view, no
// undo step), shared with the drop of a moved point or text.
void placePointAtPointer();
void placeTextAtPointer();

// Pointer mode's preview: every element of the shown page with the number in
// the hit-map cell under the pointer is drawn in green over the page and
// becomes the hovered element. An empty cell changes nothing, so the last
// highlight stays on the canvas. Sets no previewShown: leaving the canvas
// keeps the highlight.
void pointerHover();
// Forgets which unreadable highlight was told, with the rest of the canvas.
void resetPointer();

// Pointer mode's clicks: the left click picks the hovered element up (a move
// mode follows), the right click opens the element menu.
void pointerPick();
void pointerMenu();
// The move modes: the picked element in red at the pointer, then dropped there.
void moveLinePreview();
void moveRectanglePreview();
void movePointPreview();
void moveTextPreview();
void moveSymbolPreview();
// The drops of the move modes. A line or rectangle keeps its record, place in
// the list and number; a moved point, text or symbol is a new element in place
// of the picked one. Each ends in Pointer mode with its row's drop hint.
void dropMovedLine();  // line and rectangle
void dropMovedPoint();
void dropMovedText();
void dropMovedSymbol();
// Removes the first element of the shown page whose number is hoveredNumber.
void deletePicked();
// The element menu's entries.
void deleteHoveredElement();
void placeAnotherCopy();
// Opens the text window on the hovered text; its OK changes the text in place.
void changeHoveredText();
// The text window's OK while it changes a placed text: the element at index of
// slot's list, if it is still what the window opened on, gets the new content,
// font, size and direction (its place, page, step and name stay), the page is
// drawn again and the change is one undo step. Pointer mode follows.
void replacePlacedText(int slot, size_t index, const DrawingElement& original, const std::string& text,
                       const std::string& font, int size, int vertical);
// Cancel or close of that window: nothing changes, Pointer mode follows.
void leavePlacedTextAlone();

// Loads textFontHandle from textFont at textSize, or the stand-in the page
// draws such a text in when that font cannot be had; false when neither can.
bool loadTextToolFont();
// Builds turnedText (and textMask) for textContent in textFontHandle. False,
// after the image-load report as a notice, when "karte.bmp" is missing; the
// turned text is then left as it was.
bool buildTurnedText();
