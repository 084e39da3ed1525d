// Every global state goes back to a new run's by the one reset: each
// subsystem registers its own, and a state dirtied here that the reset leaves
// as it was names the subsystem whose reset is missing.
#include <gtest/gtest.h>

#include "app/pages.h"
#include "app/settings_dialog.h"
#include "app/startup.h"
#include "base/events.h"
#include "base/resets.h"
#include "base/shell.h"
#include "canvas/canvas.h"
#include "canvas/selection.h"
#include "canvas/symbols.h"
#include "canvas/tool_windows.h"
#include "library/catalogue.h"
#include "model/model.h"
#include "project/session.h"
#include "project/new_project_dialog.h"
#include "project/project_windows.h"
#include "project/recent.h"
#include "project/recovery.h"
#include "project/undo.h"
#include "render/renderer.h"
#include "render/symbol_files.h"
#include "settings/preferences.h"
#include "symedit/symbol_editor.h"
#include "test_env.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <set>
#include <string>

namespace {

// Set by strayListener. The listeners row clears it, announces ModalOpening and checks it stayed
// false, so a listener that outlives the reset shows up as true.
bool strayListenerHeard = false;
void strayListener() { strayListenerHeard = true; }

// Filled in by the test once startFreshProgram has set shell.dataFolder. The run row reads it
// after the reset, when shell's own folders can no longer supply it.
std::string lockFile;

// Named while the program's folders are known; the reset forgets them.
std::string lampMask;
// Expects keptSymbolMask to report Kept: it reads the mask, or finds it already kept. The mask
// pointer only receives the result; only the status is checked.
void keepLampMask() {
    // The path is built only on the first call. The symbol files row's check runs after the reset,
    // and its call reuses this path.
    if (lampMask.empty()) lampMask = shell.symbolFolder + "original/lampe/1.lst";
    const SymbolMaskFile* mask = nullptr;
    EXPECT_EQ(keptSymbolMask(lampMask, mask), KeptFile::Kept);
}

// Each row pairs a registered reset with the state it restores. The name must equal the registered
// name exactly, since the test compares the two sets of names.
struct ResetRow {
    const char* name;  // as registered
    // Moves the state away from a fresh run's.
    void (*dirty)();
    // True once the state is back to a fresh run's. It is called once before the reset, where it
    // must be false, and once after, where it must be true.
    bool (*isClean)();
};

// Every dirty runs before any isClean, in table order, so a row may rely on an earlier row's dirt.
// For example, the renderer draws with the project the model row opened.
const ResetRow rows[] = {
    {"shell", [] { shell.programFolder = "/anderswo/"; },
     [] { return shell.programFolder.empty() && shell.languageTable[1].empty(); }},
    {"listeners", [] { listen(CoreEvent::ModalOpening, strayListener); },
     [] {
         // Cleared first so that only this announcement can set it.
         strayListenerHeard = false;
         announce(CoreEvent::ModalOpening);
         return !strayListenerHeard;
     }},
    {"model",
     [] {
         // Opens slot 1 with a page record, one element and the modified mark, so that every field
         // isClean checks has moved from its fresh value.
         activeSlot = 1;
         openProjectCount = 1;
         projectSlots[1].currentPage = projectSlots[1].pageCount = "1";
         elementLists[1].push_back(DrawingElement{});
         modifiedFlags[1] = 1;
     },
     [] { return activeSlot == 0 && openProjectCount == 0 && elementLists[1].empty() && modifiedFlags[1] == 0; }},
    // Drawn while the model row's project is open.
    {"renderer", [] { renderPage(FallbackFont{"Verschmutzt", 33}); },
     [] { return pageFallbackFont().name == "Arial" && pageFallbackFont().size == 10; }},
    // A kept mask is read again after the reset: the keep is empty.
    {"symbol files", [] { keepLampMask(); },
     [] {
         // The reset must also zero the read counter. Then one keep must cost exactly one read; a
         // mask still kept would cost none.
         if (symbolFileReads() != 0) return false;
         keepLampMask();
         return symbolFileReads() == 1;
     }},
    {"preferences", [] { preferenceValues.mainWindowX = 77; }, [] { return preferenceValues.mainWindowX == 0; }},
    {"catalogue",
     [] {
         catalogueEntries.push_back(CatalogueEntry{});
         favouriteEntries.push_back(FavouriteEntry{});
     },
     [] { return catalogueEntries.empty() && favouriteEntries.empty(); }},
    {"recent", [] { recentList.entries[1] = "/weg/alt.vql"; }, [] { return recentList.entries[1].empty(); }},
    {"new project dialog", [] { newProjectDialog.title = "Neu"; }, [] { return newProjectDialog.title.empty(); }},
    {"project windows", [] { propertiesWindow.title = "Eigenschaften"; },
     [] { return propertiesWindow.title.empty(); }},
    {"undo", [] { undoState.undoCount = 3; }, [] { return undoState.undoCount == 0; }},
    {"recovery", [] { recovery.activeStateNumber = 4; }, [] { return recovery.activeStateNumber == -1; }},
    {"session", [] { session.stampedPaths[1] = "/weg/alt.vql"; },
     [] { return session.stampedPaths[1].empty(); }},
    {"canvas",
     [] {
         // One row covers four objects' state under the single registered name "canvas". That one
         // reset must therefore restore the text font, the selection, the current symbol and the
         // text tool window.
         setTextFont("Verschmutzt");
         selection.selectedNumbers.push_back(1);
         symbols.currentSymbolName = "Schalter";
         toolWindows.text.text = "Verschmutzt";
     },
     [] {
         return canvas.textFont == "Arial" && selection.selectedNumbers.empty() && symbols.currentSymbolName.empty() &&
                toolWindows.text.text.empty();
     }},
    {"pages", [] { pages.savedTool = 5; }, [] { return pages.savedTool == 0; }},
    {"settings dialog", [] { settingsDialog.projectsField = "/weg/"; },
     [] { return settingsDialog.projectsField.empty(); }},
    // The folder lock of the started program goes with its run.
    {"run", [] { runState.quitRequested = 1; },
     [] {
         // A second descriptor on the lock file tries a non-blocking exclusive flock. The flock
         // succeeds only if the run's own lock was released.
         const int other = ::open(lockFile.c_str(), O_RDWR);
         const bool free = other >= 0 && ::flock(other, LOCK_EX | LOCK_NB) == 0;
         // Closed whether or not the lock was taken, so this probe holds no lock afterwards.
         if (other >= 0) ::close(other);
         // The splash image must be gone as well; the test first asserts that startup loaded it,
         // so the empty image is the reset's doing.
         return runState.quitRequested == 0 && fixedImages.splash.empty() && free;
     }},
    {"symbol editor", [] { editorNewDrawing(2, 2); },
     [] { return symbolEditor.drawing.width == 0 && symbolEditor.base.empty(); }},
};

TEST(Resets, TheResetRestoresEveryDirtiedStateAndEveryRegisteredResetHasARow) {
    // Returns the program folder, which is removed at the end.
    const std::string dir = startFreshProgram();
    lockFile = shell.dataFolder + ".vorquill.lock";
    // Without this guard, an empty splash after the reset would prove nothing.
    ASSERT_FALSE(fixedImages.splash.empty());
    for (const ResetRow& row : rows) row.dirty();
    // Catches a dirty function that changes nothing, which would otherwise pass trivially as
    // clean.
    for (const ResetRow& row : rows) EXPECT_FALSE(row.isClean()) << row.name << " was not dirtied";
    // One call must restore every row; no reset is called per subsystem.
    resetSessionState();
    for (const ResetRow& row : rows) EXPECT_TRUE(row.isClean()) << row.name << " is not reset";

    std::set<std::string> registered, tabled;
    // insert returns false in .second for a name already in the set, so a double registration is
    // reported.
    for (const ResetEntry& e : registeredResets())
        EXPECT_TRUE(registered.insert(e.name).second) << e.name << " is registered twice";
    for (const ResetRow& row : rows) tabled.insert(row.name);
    // Set equality fails both on a registered reset without a row and on a row naming no
    // registered reset.
    EXPECT_EQ(registered, tabled);
    removeTree(dir);
}

}  // namespace
