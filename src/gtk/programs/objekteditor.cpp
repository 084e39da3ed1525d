// The symbol editor: the toolkit, the editor's window and its event loop. A
// symbol folder or description given as the one argument is opened.
#include "base/shell.h"
#include "base/ui.h"
#include "gtk/gtk_layer.h"
#include "symedit/symbol_editor.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (!gtkStart(argc, argv, "Objekteditor")) return 0;
    if (!startSymbolEditor(executableFolder(), argc > 1 ? argv[1] : "")) {
        std::fprintf(stderr, "Objekteditor: cannot read %s or make the window\n", shell.languageFile.c_str());
        return 0;
    }
    uiRunEditorLoop();
    return 0;
}
