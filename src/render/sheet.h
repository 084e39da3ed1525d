// The export's pictures: every element of one page drawn into an image of its
// own, and the sheet that frames that page with a title block.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "render/raster.h"
#include "render/renderer.h"
#include "render/text.h"

inline constexpr int sheetWidth = 910;
inline constexpr int sheetHeight = 641;
// Where the page's top-left pixel lands on the sheet.
inline constexpr int sheetPageX = 15;
inline constexpr int sheetPageY = 32;

// Where the elements of pages 1..pageCount of the active project stand in its
// list, page by page and within a page in list order: one walk of the list
// serves every page of an export, however many pages and elements there are.
struct ExportPages {
    std::vector<std::pair<int32_t, uint32_t>> entries;  // (page, list position), ascending
};
ExportPages groupExportPages(long long pageCount);

// Draws the elements of `page` in list order into `target` with the same
// drawing as the screen. Records no hit cell, numbers nothing and changes no
// element: a symbol with an empty library is drawn from "original" without
// being given that name. False, with the file in `failure`, when an element's
// file cannot be had (drawElement). The list must be as it was grouped.
bool renderExportPage(const ExportPages& pages, int32_t page, Raster& target, const FallbackFont& fallback,
                      FileFailure& failure);

// The four texts of the title block, each as it is shown.
struct TitleBlock {
    std::string name;     // top left
    std::string drafter;  // bottom left
    std::string dates;    // bottom middle
    std::string page;     // bottom right
};

// The title block's font: "Arial" at 10 points, or the generic sans-serif
// face at that size where there is no Arial.
TextFont loadTitleFont();

// Makes `sheet` a white sheet of sheetWidth x sheetHeight holding `page` at
// (sheetPageX, sheetPageY), the frame and the title block's lines and texts.
void composeSheet(const Raster& page, const TitleBlock& title, const TextFont& titleFont, Raster& sheet);
