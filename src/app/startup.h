// Start-up and shutdown of the program, display-free: every window is reached
// through the toolkit seam, so tests can run the real sequence.
#pragma once
#include <string>

#include "render/raster.h"

struct FixedImages {
    Raster splash;       // "start.bmp"
    Raster folderIcon;   // "ordner.png"
    Raster symbolIcon;   // "dokument.png"
    Raster emptyCanvas;  // "hintergrund.png"
    Raster textBase;     // "karte.bmp"
};
extern FixedImages fixedImages;

// The folder of the running executable, with a trailing "/".
std::string executableFolder();

// Runs start-up up to the idle main window (everything before the event
// loop). Fatal conditions end the process through uiTerminate.
void runStartup(const std::string& programFolder);

// Ends the run in order: stores the window position and the last project,
// closes every open project, then ends the process through uiTerminate.
[[noreturn]] void runShutdown();

