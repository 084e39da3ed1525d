/*
 * Holds the single ShellState and derives every folder and file path from one program folder.
 * resetShell is registered so that a new run starts from empty paths and an empty language table.
 */
#include "base/shell.h"

#include "base/resets.h"
#include <climits>
#include <unistd.h>

ShellState shell;

namespace {
void resetShell() { shell = ShellState{}; }
[[maybe_unused]] const bool shellResetRegistered = registerReset("shell", resetShell);
}  // namespace

void setProgramFolder(const std::string& folder) {
    // An empty folder becomes "/"; "/opt/v" becomes "/opt/v/", so dataFolder is "/opt/v/Data/" and
    // imagesFolder "/opt/v/Data/Bilder/".
    const std::string p = folder.empty() ? "/" : withTrailingSlash(folder);
    shell.programFolder = p;
    shell.dataFolder = p + "Data/";
    shell.symbolFolder = p + "Objects/";
    shell.snapshotFolder = p + "Rescent/";
    setWorkFolders(p + "Projects/", p + "Finished_Projects/");
    shell.imagesFolder = shell.dataFolder + "Bilder/";
    shell.preferencesFile = shell.dataFolder + "Preferences";
    shell.languageFile = shell.dataFolder + "lang.txt";
    shell.helpFile = p + "Help/vorquill2_0.chm";
    shell.pageClipboardFile = shell.dataFolder + "seite_kopie.dat";
}

void setWorkFolders(const std::string& projects, const std::string& finished) {
    shell.projectsFolder = projects;
    shell.finishedFolder = finished;
}

std::string executableFolder() {
    char buf[PATH_MAX];
    // readlink does not add a NUL, so its length n is used, and sizeof - 1 leaves room. A failure,
    // or an empty folder, falls back to "./".
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return "./";
    const std::string folder = folderOf(std::string(buf, size_t(n)));
    return folder.empty() ? std::string("./") : folder;
}

const std::string& lang(int n) {
    static const std::string none;
    // Slot 0 and out-of-range numbers get a static empty string, so the returned reference always
    // stays valid.
    if (n < 1 || n >= languageSlots) return none;
    return shell.languageTable[size_t(n)];
}

bool isPlainName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (unsigned char c : name)
        if (c == '/' || c < 0x20 || c == 0x7f) return false;
    return true;
}
