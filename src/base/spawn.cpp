#include "base/spawn.h"

#include "base/messages.h"
#include "base/shell.h"

#include <glib.h>

// GLib's spawn leaves no zombie behind.
bool startDetached(const std::vector<std::string>& argv, bool searchPath) {
    std::vector<gchar*> args;
    for (const std::string& a : argv) args.push_back(const_cast<gchar*>(a.c_str()));
    args.push_back(nullptr);
    GError* err = nullptr;
    GSpawnFlags flags = GSpawnFlags(searchPath ? G_SPAWN_SEARCH_PATH : 0);
    gboolean ok = g_spawn_async(shell.programFolder.c_str(), args.data(), nullptr, flags, nullptr, nullptr, nullptr, &err);
    if (err) g_error_free(err);
    return ok;
}

void runHelpViewer(const std::string& topic) {
    // The viewer opens at the page of the window F1 was pressed in.
    std::vector<std::string> argv = {"kchmviewer"};
    if (!topic.empty()) argv.insert(argv.end(), {"-showPage", topic + ".html"});
    argv.push_back(shell.helpFile);
    if (!startDetached(argv, true)) {
        // Ending the program here would lose the unsaved projects.
        showMessage(lang(Text::MenuHelp), lang(Text::HelpViewerMissing) + "\"" + shell.helpFile + "\"", MessageKind::Notice);
    }
}
