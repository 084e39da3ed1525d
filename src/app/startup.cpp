#include "app/startup.h"
#include <cerrno>
#include <sys/file.h>
#include <fcntl.h>
#include "app/settings_dialog.h"
#include "app/pages.h"

#include "app/commands.h"
#include "base/language.h"
#include "base/messages.h"
#include "base/resets.h"
#include "base/shell.h"
#include "base/ui.h"
#include "canvas/canvas.h"
#include "canvas/symbols.h"
#include "library/catalogue.h"
#include "model/model.h"
#include "project/core_reset.h"
#include "app/project_commands.h"
#include "project/new_project_dialog.h"
#include "project/project_windows.h"
#include "project/recent.h"
#include "project/recovery.h"
#include "project/undo.h"
#include "base/events.h"
#include "render/renderer.h"
#include "render/symbol_build.h"
#include "render/text.h"
#include "base/atomic_file.h"
#include "settings/pref_keys.h"
#include "settings/preferences.h"

#include <sqlite3.h>
#include <unistd.h>
#include <climits>

FixedImages fixedImages;
RunState runState;

void requestQuit() { runState.quitRequested = 1; }

namespace {

// The lock that makes a program folder one program's: held for the whole run
// and released by the system however the process ends, so a crash never
// leaves the folder locked.
int folderLock = -1;

void releaseFolderLock() {
    if (folderLock >= 0) ::close(folderLock);
    folderLock = -1;
}

// False when another running program holds the folder: two programs would
// share the undo snapshots and the preferences and overwrite each other's.
bool takeFolderLock() {
    releaseFolderLock();
    const std::string path = shell.dataFolder + ".vorquill.lock";
    folderLock = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (folderLock < 0) return true;  // a folder that takes no lock file cannot be shared either
    if (::flock(folderLock, LOCK_EX | LOCK_NB) == 0) return true;
    const bool held = errno == EWOULDBLOCK;
    if (!held) releaseFolderLock();
    return !held;
}

void resetRun() {
    releaseFolderLock();
    runState = RunState{};
    fixedImages = FixedImages{};
}
[[maybe_unused]] const bool runResetRegistered = registerReset("run", resetRun);

}  // namespace

void resetSessionState() {
    // Every state this program holds, the app's and the canvas's as well.
    resetCoreState();
    installCanvasListeners();
    installCommandHooks();
    installProjectListeners();
}

static void endWithMessage(Text title, const std::string& text) {
    showMessage(lang(title), text, MessageKind::Error);
    uiTerminate();
}

static void loadFixedImage(const std::string& file, Raster& into) {
    std::string path = shell.imagesFolder + file;
    if (!loadImageFile(path, into)) fatalImageLoad(path);
}

// The blank page and the symbol pictures all take the colour the
// preferences hold, before a page is drawn or a symbol armed from them. A
// picture that cannot be painted is named and the start goes on; the marker
// goes once the pass has run, so a broken picture is not told at every start.
static void finishInterruptedGridRepaint() {
    if (!pathExists(gridRepaintMarkerPath())) return;
    FileFailure failed;
    switch (repaintGridInStoredColour(failed)) {
    case StoredGridRepaint::Done:
    case StoredGridRepaint::NoColour: break;
    case StoredGridRepaint::PreferencesUnreadable:  // FileRead
    case StoredGridRepaint::BlankLoadFailed: fatalReport(failed);  // ImageLoad
    case StoredGridRepaint::BlankSaveFailed:
    case StoredGridRepaint::PictureFailed: noticeReport(failed); break;  // ImageCreate
    }
    unmarkGridRepaint();
    loadFixedImage("projekt.bmp", displayImage);
    loadFixedImage("projekt.bmp", pageImage);
}

// First run: the font of the text tool must be one the machine really has.
// The toolkit would silently stand in another font for a missing one, so the
// font configuration is asked whether the family itself is installed.
void chooseFirstRunFont(std::string& name, int& size, const std::string& family) {
    name = family;
    size = 10;
    if (fontFamilyAvailable(name)) return;
    showMessage(lang(Text::FontNotFoundTitle), lang(Text::FontNotFoundText) + "\n" + lang(Text::FontNotFoundChoose),
                MessageKind::Notice);
    chooseFontUntilPicked(family, name, size);
}

void runStartup(const std::string& programFolder) {
    // Empty state and the folder layout.
    resetSessionState();
    setProgramFolder(programFolder);

    // The language table; its absence is reported before the folder check.
    if (!loadLanguageTable(shell.languageFile)) fatalFileRead(shell.languageFile);

    // The six folders must exist.
    for (const std::string* folder : {&shell.dataFolder, &shell.symbolFolder, &shell.snapshotFolder,
                                      &shell.projectsFolder, &shell.finishedFolder, &shell.imagesFolder}) {
        if (!isFolder(*folder)) endWithMessage(Text::FoldersMissingTitle, lang(Text::FoldersMissingText));
    }

    // One program per program folder; the second start changes nothing.
    if (!takeFolderLock()) {
        showMessage(lang(Text::AlreadyRunningTitle), lang(Text::AlreadyRunningText), MessageKind::Notice);
        uiTerminate();
    }

    // Temporary files of writes that a crash or a kill cut short. Symbol
    // pictures are rewritten two levels down (library, symbol), exported
    // pictures one level down (one folder per export).
    for (const auto& [folder, levels] : {std::pair<const std::string*, int>{&shell.dataFolder, 0},
                                         {&shell.snapshotFolder, 0}, {&shell.symbolFolder, 2},
                                         {&shell.projectsFolder, 0}, {&shell.finishedFolder, 1},
                                         {&shell.imagesFolder, 0}})
        removeStaleTemporaryFiles(*folder, levels);
    // Symbol folders whose save was cut short, in every library; an old
    // folder a replace had moved aside goes back under its name.
    removeStaleSymbolWorkInEveryLibrary();

    // What an unexpected end of the last run left to recover, moved out of
    // the way of this run's snapshots before any is written.
    prepareRecovery();

    // The database engine.
    sqlite3_initialize();

    // The screen must hold the main window.
    int sw = 0, sh = 0;
    if (!uiScreenSize(sw, sh) || sw < 1020 || sh < 764)
        endWithMessage(Text::ScreenTooSmallTitle, lang(Text::ScreenTooSmallText) + "\n" + lang(Text::ProgramWillClose));

    // Whether the page clipboard file holds a page.
    session.pageClipboardFull = fileSize(shell.pageClipboardFile) > 0 ? 1 : 0;

    // The splash window.
    loadFixedImage("start.bmp", fixedImages.splash);
    if (!uiOpenSplash(fixedImages.splash)) fatalWindow();

    // The fixed images.
    loadFixedImage("ordner.png", fixedImages.folderIcon);
    loadFixedImage("dokument.png", fixedImages.symbolIcon);
    loadFixedImage("hintergrund.png", fixedImages.emptyCanvas);
    loadFixedImage("projekt.bmp", pageImage);
    copyRaster(displayImage, pageImage);
    // The renderer and the text tool take the text base from its file when a
    // turned text needs it; an installation without it is told at the start
    // all the same, not at the first turned text.
    Raster textBase;
    loadFixedImage("karte.bmp", textBase);

    // The preferences: read, or written afresh on a first run.
    if (fileSize(shell.preferencesFile) > 0) {
        PreferencesFile pf;
        if (!openPreferences(pf)) fatalFileRead(shell.preferencesFile);
        readStartupPreferences(pf);
        if (!closePreferences(pf)) fatalFileWrite(shell.preferencesFile);
    } else {
        auto font = [](std::string& name, int& size) { chooseFirstRunFont(name, size); };
        if (!writeFirstRunPreferences(shell.projectsFolder, shell.finishedFolder, font))
            fatalFileWrite(shell.preferencesFile);
    }

    // A symbol the symbol editor saved and could not enter into the
    // catalogue before it ended is entered now, before the lists are read;
    // one that cannot be is told below, once. A catalogue that cannot be
    // read is reported by the loaders next.
    std::vector<UnlistedSymbol> unlistedSymbols;
    FileFailure unreadable;
    enterUnlistedSymbols([](const std::string& library,
                            const std::string& kind) { return symbolFolderWhole(shell.symbolFolder + library, kind); },
                         unlistedSymbols, unreadable);

    // The project slots are empty from the reset; the catalogue lists.
    if (!loadCatalogue("Treealle", unreadable) || !loadFavourites("Treeoft", unreadable)) fatalDatabase(unreadable.file);

    // A repaint of the grid colour that the last run did not finish.
    finishInterruptedGridRepaint();

    // The main window, hidden until the splash is done.
    if (!uiOpenMainWindow(preferenceValues.mainWindowX, preferenceValues.mainWindowY))
        endWithMessage(Text::MainWindowErrorTitle, lang(Text::MainWindowErrorText));

    // The menu bar with the recent submenu.
    PreferencesFile pf;
    if (!openPreferences(pf)) fatalFileRead(shell.preferencesFile);
    std::vector<RecentItem> recent = startupRecentItems(pf);
    closePreferences(pf);
    if (!uiBuildMenuBar(recent)) endWithMessage(Text::MenuBarErrorTitle, lang(Text::MenuBarErrorText));

    // Pop-up menus, toolbar (the program carries on without one), widgets, shortcuts, status bar.
    if (!uiBuildPopupMenus()) fatalWindow();
    if (!uiBuildToolbar()) showMessage(lang(Text::ToolbarMissingTitle), lang(Text::ToolbarMissingText), MessageKind::Error);
    if (!uiBuildMainWidgets()) endWithMessage(Text::ControlsErrorTitle, lang(Text::ControlsErrorText));
    uiRegisterShortcuts();
    if (!uiBuildStatusBar()) endWithMessage(Text::StatusBarErrorTitle, lang(Text::StatusBarErrorText));

    // No project yet: the project commands are off; the splash gives way to the main window.
    disableProjectCommands();
    uiFinishSplash(2000);

    if (!unlistedSymbols.empty()) {
        std::string text = lang(Text::SymbolsUnlistedText);
        for (const UnlistedSymbol& u : unlistedSymbols) text += "\n" + shell.symbolFolder + u.library + "/" + u.kind;
        showMessage(lang(Text::SymbolsUnlistedTitle), text, MessageKind::Notice);
    }

    // Unsaved work of a run that ended unexpectedly, before the last project
    // is opened again: restored, that one is shown rather than its file.
    offerRecovery();

    // The project of the last run, when the user wants it back.
    if (!openPreferences(pf)) fatalFileRead(shell.preferencesFile);
    std::string last;
    if (readPref(pf, pref::loadLastProjectAtStart) == 1) last = readPrefText(pf, pref::recentLast);
    closePreferences(pf);
    if (!last.empty()) openProject(last, OpenReason::ReloadAtStart);
    // The work interrupted last is what the user sees first.
    showProjectActiveAtCrash();
}

void endEventTurn() {
    int x = 0, y = 0;
    bool active = uiMainWindowActive();
    if (active) uiPointerOnMainWindow(x, y);
    canvasPass(active, x, y);
    if (runState.quitRequested == 1 && runState.shutdownRunning == 0) runShutdown();
}

void runShutdown() {
    runState.shutdownRunning = 1;
    // Preferences that cannot be written are told once, and the projects are
    // still closed with their questions: ending here would lose their changes.
    bool preferencesTold = false;
    auto preferencesNotWritten = [&] {
        if (preferencesTold) return;
        preferencesTold = true;
        noticeReport(FatalReport::FileWrite, shell.preferencesFile);
    };
    PreferencesFile pf;
    if (openPreferences(pf)) {
        if (readPref(pf, pref::mainRemembered) == 1) {
            int x = 0, y = 0;
            uiMainWindowPosition(x, y);
            storeWindowPlace(pf, WindowPlace::Main, x, y);
        } else {
            storeWindowPlace(pf, WindowPlace::Main, 0, 0);
        }
        if (!closePreferences(pf)) preferencesNotWritten();
    } else {
        preferencesNotWritten();
    }

    if (openPreferences(pf)) {
        if (activeSlot != 0) {
            if (readPref(pf, pref::loadLastProjectAtStart) == 1) writePrefText(pf, pref::recentLast, activeRecord().path);
        } else {
            writePrefText(pf, pref::recentLast, "");
        }
        if (!closePreferences(pf)) preferencesNotWritten();
    } else {
        preferencesNotWritten();
    }

    while (openProjectCount > 0) {
        int before = openProjectCount;
        closeProject();
        if (openProjectCount >= before) {
            // A project whose changes could not be saved stays open: ending
            // now would lose them, so the program goes on instead.
            runState.quitRequested = 0;
            runState.shutdownRunning = 0;
            return;
        }
    }
    endSession();
    uiTerminate();
}
