/*
 * Builds the file and program state that tests run against: throwaway temporary folders, a copy of
 * the built program folder, small file read and write helpers, and two scoped fault injectors that
 * make file growth or database growth fail while one lives. The start-up helpers build on each
 * other: startFreshProgram copies the folder, resets the scripted toolkit, runs the real start-up
 * and drops its messages. createProject and openNewProject then queue dialog answers in the fake
 * toolkit before they dispatch the New command. projectFields flattens a record and its elements
 * into comparable strings, and projectFileFields does the same for a file read from disk.
 */
#include "test_env.h"
#include "base/shell.h"
#include "settings/preferences.h"
#include "app/commands.h"
#include "app/startup.h"
#include "canvas/canvas.h"
#include "fake_ui.h"
#include "project/session.h"
#include "project/projectfile.h"
#include "project/undo.h"
#include "model/model.h"

#include <glib.h>
#include <glib/gstdio.h>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <algorithm>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <sys/resource.h>
#include <sqlite3.h>

// g_dir_make_tmp replaces XXXXXX with a unique suffix and creates the folder; the trailing slash
// added below lets callers append names directly, as in root + "plan.vql".
std::string makeTempFolder() {
    GError* err = nullptr;
    gchar* dir = g_dir_make_tmp("vqtest-XXXXXX", &err);
    if (!dir) throw std::runtime_error("cannot create temporary folder");
    std::string s = dir;
    g_free(dir);
    return s + "/";
}

void removeTree(const std::string& path) {
    // Paths shorter than eight characters are ignored, so an empty path or "/" never reaches rm
    // -rf; a folder from makeTempFolder holds "vqtest-", six more characters and a slash, so it
    // always passes.
    if (path.size() < 8) return;
    std::string cmd = "rm -rf '" + path + "'";
    // A failed removal is ignored, so cleanup cannot fail a test that has already run.
    if (std::system(cmd.c_str()) != 0) { /* best effort */ }
}

// The data folders are copied, for the code under test writes into them (the
// catalogue in place); the executables are hard-linked: a copy would cost
// tens of megabytes a test, and a symbolic link would make a tool find its
// folders in the build (it goes by its resolved path).
std::string copyProgramFolder() {
    std::string dir = makeTempFolder();
    // Each entry of the built program folder is handled: folders are copied with cp -a, and other
    // entries are hard-linked; where ln fails, its error is silenced and the entry is copied
    // instead.
    std::string cmd = std::string("cd '") + VQ_PROGRAM_DIR + "' && for f in *; do if [ -d \"$f\" ]; then cp -a \"$f\" '" +
                      dir + "'; else ln \"$f\" '" + dir + "' 2>/dev/null || cp -a \"$f\" '" + dir + "'; fi; done";
    if (std::system(cmd.c_str()) != 0) throw std::runtime_error("cannot copy program folder");
    // The copied preferences file is deleted, so no stored preferences from the build reach a
    // test; std::remove failing when there is none is ignored.
    std::remove((dir + "Data/Preferences").c_str());
    return dir;
}

void writeTextFile(const std::string& path, const std::string& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) throw std::runtime_error("cannot write " + path);
    // The file is opened in binary mode so the bytes go through unchanged; a short write is not
    // checked.
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

std::string readTextFile(const std::string& path) {
    gchar* contents = nullptr;
    gsize len = 0;
    // An unreadable file yields the marker "<missing>" instead of an exception, so tests compare
    // it like any content; the failed-write test expects exactly this for a target in a missing
    // folder.
    if (!g_file_get_contents(path.c_str(), &contents, &len, nullptr)) return std::string("<missing>");
    std::string s(contents, len);
    g_free(contents);
    return s;
}

std::vector<std::string> folderEntries(const std::string& folder) {
    std::vector<std::string> names;
    // A missing or unreadable folder gives an empty list, where filesIn gives a marker instead.
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (const dirent* e = ::readdir(dir)) {
            const std::string name = e->d_name;
            if (name != "." && name != "..") names.push_back(name);
        }
        ::closedir(dir);
    }
    // readdir order depends on the file system; sorting makes the result comparable with a literal
    // list.
    std::sort(names.begin(), names.end());
    return names;
}

namespace {
// Holds the limit that was in force when a FileWritesFail was made, so its destructor can put it
// back; every instance shares this one slot.
struct rlimit savedFileSizeLimit;
}  // namespace

// Only the soft limit of RLIMIT_FSIZE is lowered and the hard limit is kept, so the destructor can
// raise it again without privilege; with limit 0, any write that would extend a file fails with
// EFBIG.
FileWritesFail::FileWritesFail(long long limit) {
    ::getrlimit(RLIMIT_FSIZE, &savedFileSizeLimit);
    // Without this the first refused write would end the process.
    ::signal(SIGXFSZ, SIG_IGN);
    // Starting from the saved values keeps the hard limit as it was.
    struct rlimit none = savedFileSizeLimit;
    none.rlim_cur = rlim_t(limit);
    ::setrlimit(RLIMIT_FSIZE, &none);
}

// The limit is restored before SIGXFSZ gets its default action back; in the other order, a write
// in between could raise the signal with its default action and end the process.
FileWritesFail::~FileWritesFail() {
    ::setrlimit(RLIMIT_FSIZE, &savedFileSizeLimit);
    ::signal(SIGXFSZ, SIG_DFL);
}

namespace {
// Run on every new connection. A maximum below the file's size leaves the
// maximum at that size.
int pinDatabaseSize(sqlite3* db, const char**, const sqlite3_api_routines*) {
    sqlite3_exec(db, "pragma max_page_count = 1", nullptr, nullptr, nullptr);
    return SQLITE_OK;
}
using AutoExtension = void (*)();
}  // namespace

// sqlite3_auto_extension runs the entry point for every later sqlite3_open in the process,
// including opens made by the code under test; the cast gives it the pointer type the API takes.
DatabaseFull::DatabaseFull() { sqlite3_auto_extension(reinterpret_cast<AutoExtension>(pinDatabaseSize)); }
// Connections opened after this keep their normal page limit; connections opened while the guard
// lived keep theirs pinned.
DatabaseFull::~DatabaseFull() { sqlite3_cancel_auto_extension(reinterpret_cast<AutoExtension>(pinDatabaseSize)); }

void resetShell(const std::string& programFolder) {
    resetSessionState();
    setProgramFolder(programFolder);
}

// The steps run in order: the copy must exist before start-up runs in it, the fake toolkit is
// reset so start-up sees no stale answers, and start-up's messages are cleared so a test sees only
// its own.
std::string startFreshProgram() {
    std::string dir = copyProgramFolder();
    resetFakeUi();
    runStartup(dir);
    fakeUi.messages.clear();
    return dir;
}

void createProject(const std::string& name, const std::string& path, const std::string& drafter) {
    // The answers are queued before dispatch because the New command takes them from the fake
    // toolkit while it runs: one for the project dialog and one for the save chooser.
    fakeUi.newProjectAnswers.push_back({name, drafter});
    fakeUi.saveFileAnswers.push_back(path);
    dispatchCommand(cmdNewProject);
}

void editWithLine(int x) {
    // Each call adds one line on page 1 at the given x, so calls with different x values give
    // edits that can be told apart.
    insertElement("Linie", "Linie", 1, x, 10, x, 50, "10", "gerade", "Linie", "");
    // The undo snapshot follows the insert and the modified mark comes last, in the order the
    // drawing tools finish an edit.
    recordUndoSnapshot();
    markModified();
}

void openNewProject(const std::string& programFolder) {
    createProject("Plan", programFolder + "Projects/plan.vql");
    fakeUi.messages.clear();
}

DrawingElement makeElement(const std::string& kind, int x1, int y1, int x2, int y2, const std::string& form,
                           const std::string& style, const std::string& size, int variant, int page) {
    // number and snapStep keep their defaults.
    DrawingElement e;
    e.page = page;
    e.catalogName = kind;
    e.kind = kind;
    e.variant = variant;
    e.x1 = x1;
    e.y1 = y1;
    e.x2 = x2;
    e.y2 = y2;
    e.formOrText = form;
    e.styleOrFont = style;
    e.sizeOrLibrary = size;
    return e;
}

std::set<std::string> filesIn(const std::string& folder) {
    std::set<std::string> names;
    DIR* d = opendir(folder.c_str());
    // A missing folder yields the one-element set {"<no folder>"}, so a test expecting an empty
    // folder fails visibly.
    if (!d) return {"<no folder>"};
    while (dirent* e = readdir(d))
        if (std::strcmp(e->d_name, ".") && std::strcmp(e->d_name, "..")) names.insert(e->d_name);
    closedir(d);
    return names;
}

std::vector<std::string> projectFields(const ProjectRecord& record, const ElementList& list) {
    // The seven record fields come first, then one "|"-joined line per element; an element on page
    // 1 with number 2 and kind Linie starts "1|2|Linie|Linie|".
    std::vector<std::string> out = {record.name,     record.path,        record.drafter,    record.currentPage,
                                    record.pageCount, record.createdDate, record.openedDate};
    for (const DrawingElement& e : list)
        out.push_back(std::to_string(e.page) + "|" + std::to_string(e.number) + "|" + e.catalogName + "|" + e.kind +
                      "|" + std::to_string(e.variant) + "|" + std::to_string(e.x1) + "|" + std::to_string(e.y1) +
                      "|" + std::to_string(e.x2) + "|" + std::to_string(e.y2) + "|" + e.snapStep + "|" +
                      e.formOrText + "|" + e.styleOrFont + "|" + e.sizeOrLibrary);
    return out;
}

std::vector<std::string> projectFileFields(const std::string& path) {
    ProjectRecord record;
    ElementList list;
    // An unreadable file gives {"<unreadable>"}, which can never equal a real field list because
    // that has at least seven entries.
    if (!readSnapshotFile(path, record, list)) return {"<unreadable>"};
    return projectFields(record, list);
}
