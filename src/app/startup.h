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
};
extern FixedImages fixedImages;

// Flags of the run itself.
struct RunState {
    int quitRequested = 0;    // Exit or the main window's close box: shutdown follows the turn
    int shutdownRunning = 0;  // the shutdown has begun; turns inside its questions must not begin it again
};
extern RunState runState;

// Exit (and the main window's close box while the main window is enabled).
void requestQuit();

// Every global state of the core back to what a new run starts with, and
// the listeners that tie the layers together installed again. Start-up and
// the tests begin here.
void resetSessionState();

// The text tool's font of a first run: `family` at size 10 when the machine
// has that family (or a metric-compatible stand-in); otherwise the user is
// told and asked through the font chooser, again and again, until a font is
// confirmed.
void chooseFirstRunFont(std::string& name, int& size, const std::string& family = "Arial");

// Runs start-up up to the idle main window (everything before the event
// loop). Fatal conditions end the process through uiTerminate.
void runStartup(const std::string& programFolder);

// The end of every turn of the event loop, whatever the event was: the
// canvas pass with the pointer sampled from the main window, then the
// shutdown once a quit has been requested.
void endEventTurn();

// Ends the run in order: stores the window position and the last project,
// closes every open project, then ends the process through uiTerminate.
// Returns, with the program going on, only when a project whose changes the
// user wanted saved could not be written.
void runShutdown();

