// Scripted stand-in for the toolkit layer: records what the core asks the
// screen to do and answers questions from a queue the test fills.
#pragma once
#include <deque>
#include <functional>
#include <string>
#include <vector>
#include <utility>

#include <map>

#include "base/ui.h"
#include <array>
#include "render/raster.h"

// Thrown by uiTerminate so a test can watch the program end.
struct ProgramEnded {};

struct ShownMessage {
    std::string title;
    std::string text;
    MessageKind kind;
    Answer answer = Answer::None;  // what uiMessage gave back for it
};

// A chooser or input dialog as it was opened: title, preset or prompt in
// `text`, and which one (0 open / 1 save / 2 folder file chooser).
struct ChooserCall {
    std::string title;
    std::string text;
    int kind;
};

struct FakeUi {
    std::vector<ShownMessage> messages;
    // Runs while a message waits for its answer, as the toolkit handles
    // further events then.
    std::function<void()> whileMessageOpen;
    std::deque<Answer> answers;            // next results of uiMessage; OK/Yes when empty
    std::deque<std::pair<std::string, int>> fontAnswers;  // empty or a negative size: chooser cancelled
    std::vector<std::pair<std::string, int>> fontPresets;  // what each chooser call was preset with
    int fontChooserCalls = 0;
    int screenWidth = 1280, screenHeight = 1024;
    bool busyOpen = false;
    int busyOpenCount = 0;
    BusyBoxFailure busyFailure = BusyBoxFailure::None;  // what the next busy box cannot make
    std::string status[2];
    CanvasPicture canvas = CanvasPicture::Empty;
    std::vector<std::string> calls;        // start-up builders, in order
    bool failSplash = false, failMainWindow = false, failMenuBar = false, failPopups = false,
         failToolbar = false, failWidgets = false, failStatusBar = false;
    int splashWaitMs = -1;
    bool mainActive = true;
    bool pointerOnMain = false;
    int pointerX = 0, pointerY = 0;
    int windowX = 0, windowY = 0;
    std::string title;
    bool eventLoopRan = false;
    std::vector<RecentItem> recentAtStart;
    std::map<int, bool> menuEnabled, toolEnabled;
    std::vector<PopupMenu> popupsShown;    // pop-up menus opened, in order
    std::map<int, std::string> menuCaption;
    // File choosers: answers in order; "" = cancelled. The calls are logged.
    std::deque<std::string> openFileAnswers, saveFileAnswers;
    std::vector<ChooserCall> chooserCalls;  // title, preset (in text), kind 0 open / 1 save
    // Folder chooser answers ("" = cancelled; calls logged in chooserCalls
    // with kind 2), colour chooser answers (none left = cancelled) and the
    // presets it was opened with, input dialog answers ("" = cancelled).
    std::deque<std::string> folderAnswers;
    std::deque<std::array<int, 3>> colourAnswers;
    std::vector<std::array<int, 3>> colourPresets;
    std::deque<std::string> inputAnswers;
    std::vector<ChooserCall> inputCalls;  // title, prompt (in text)
    // Print dialog: every job it was opened for, and what it answers (none
    // left: Printed). A job that is printed has its pages drawn as the
    // toolkit would, each onto a landscape A4 page (points), through a
    // recording surface into a picture; `printedInk` holds per page how many
    // of its pixels are not white. A page whose drawing says stop ends the
    // job as Cancelled.
    std::vector<PrintJob> printJobs;
    std::deque<PrintOutcome> printAnswers;
    std::vector<int> printedInk;
    // The favourites list of the main window as last filled again.
    std::vector<std::string> favouriteRows;
    int favouritesFilled = 0;
    // Open-projects list rows, as the main window shows them.
    std::vector<std::string> projectRows;
    std::string selectedRow;  // the text of the highlighted row
    int selectedIndex = 0;    // its place, counted from 1; 0: none
    int aboutShown = 0;
    // The main window is disabled while a dialog is shown.
    bool mainEnabled = true;
    // One record per dialog window.
    struct Dialog {
        int opened = 0;          // created or shown again
        int created = 0;
        bool failCreate = false; // the toolkit cannot make the window
        bool shown = false;
        bool above = false;      // kept above the main window
        int x = 0, y = 0;        // where it stands: the record's position at creation; a test may move it
        int focused = 0;         // its main field took the focus
        int modalRuns = 0;
    };
    std::array<Dialog, size_t(DialogId::Count)> dialogs;
    Dialog& dialog(DialogId which) { return dialogs[size_t(which)]; }
    // New-project dialog: while it runs, each answer {name, drafter} is typed
    // and confirmed step by step; none left = cancelled. A set `newProjectScript`
    // runs instead, to drive the dialog's procedures and keys directly.
    std::deque<std::pair<std::string, std::string>> newProjectAnswers;
    std::function<void()> newProjectScript;
    std::vector<std::string> offeredDrafters;
    // With capturePictures on, every uiShowCanvas keeps a copy of what the
    // canvas would show (the page or the display image; nothing for Empty).
    bool capturePictures = false;
    Raster shownPicture;
    int picturesShown = 0;
    // The symbol editor's window: whether it was built (a test may make it
    // fail), its title, status line, chosen tool, the pictures last shown
    // (the editor's own, as the window keeps them), how often the view was
    // shown, and the catalogue folder chooser's answers (a row; none left
    // or -1: cancelled), its calls and the rows it last offered.
    struct Editor {
        bool failOpen = false;
        bool opened = false;
        std::vector<EditorMenu> menus;
        std::vector<EditorToolButton> tools;
        std::string title, status;
        int tool = 0;
        const Raster* view = nullptr;
        const Raster* strip = nullptr;
        int shown = 0;
        std::deque<int> catalogueAnswers;
        int catalogueCalls = 0;
        std::vector<FolderRow> folderRows;
    } editor;
};

extern FakeUi fakeUi;
void resetFakeUi();
