// The main program: the toolkit, then the start-up and the event loop.
#include "app/startup.h"
#include "base/shell.h"
#include "base/ui.h"
#include "gtk/gtk_layer.h"

int main(int argc, char** argv) {
    if (!gtkStart(argc, argv, "vorquill")) return 0;
    runStartup(executableFolder());
    // The loop never returns: the shutdown runs at the end of a turn and ends
    // the process, or is called off to keep unsaved work and the loop goes on.
    uiRunEventLoop();
    return 0;
}
