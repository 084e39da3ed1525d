// The command-line export against the editor's menu command: the same
// program folder, the same project, the same bytes in every format, on one
// process or several.
#include <gtest/gtest.h>

#include "app/commands.h"
#include "base/atomic_file.h"
#include "base/shell.h"
#include "fake_ui.h"
#include "model/model.h"
#include "app/project_commands.h"
#include "settings/preferences.h"
#include "test_env.h"

#include <dirent.h>
#include <glib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

struct ExportCli : ::testing::Test {
    std::string dir;

    void SetUp() override {
        dir = startFreshProgram();
        openNewProject(dir);
        ASSERT_EQ(openProjectCount, 1);
        // Three pages of lines, a dashed rectangle, a point, texts both ways and symbols.
        activeList() = {
            makeElement("Linie", 100, 100, 400, 100, "gerade", "PunktStrich", "", 1, 1),
            makeElement("Rechteck", 150, 150, 350, 260, "gerade", "StrichStrich", "", 1, 1),
            makeElement("lampe", 420, 120, 0, 0, "", "", "original", 2, 1),
            makeElement("Punkt", 499, 299, 0, 0, "", "", "", 1, 2),
            makeElement("Text", 60, 60, 0, 0, "Hauptschalter Q1", "DejaVu Sans", "12", 1, 2),
            makeElement("Text", 700, 300, 0, 0, "Steuerung 24 V", "DejaVu Sans", "10", 2, 3),
            makeElement("diode", 300, 400, 0, 0, "", "", "", 1, 3),
        };
        for (DrawingElement& e : activeList()) e.snapStep = "10";
        activeRecord().pageCount = "3";
        redrawPage();
        markModified();
        preferenceValues.askBeforeSave = 0;
        saveProject();
        ASSERT_EQ(modifiedFlags[1], 0);
    }
    void TearDown() override {
        resetModel();
        removeTree(dir);
    }

    void setFormat(const std::string& value) {
        PreferencesFile pf;
        ASSERT_TRUE(openPreferences(pf));
        selectGroup(pf, "Projekt");
        writeText(pf, "Ausgabeformat", value);
        ASSERT_TRUE(closePreferences(pf));
    }

    // Runs the program folder's vorquill-export without a display; its exit status.
    int runCli(const std::vector<std::string>& args, std::string* err = nullptr) {
        std::vector<std::string> argv = {dir + "vorquill-export"};
        argv.insert(argv.end(), args.begin(), args.end());
        std::vector<gchar*> cargv;
        for (std::string& a : argv) cargv.push_back(a.data());
        cargv.push_back(nullptr);
        gchar** env = g_get_environ();
        env = g_environ_unsetenv(env, "DISPLAY");
        gchar* errText = nullptr;
        gint status = -1;
        GError* error = nullptr;
        const bool ran = g_spawn_sync("/", cargv.data(), env, G_SPAWN_DEFAULT, nullptr, nullptr, nullptr, &errText,
                                      &status, &error);
        g_strfreev(env);
        if (error) g_error_free(error);
        if (err) *err = errText ? errText : "";
        g_free(errText);
        if (!ran) return -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

TEST_F(ExportCli, WritesTheEditorsBytesInEveryFormat) {
    const std::string project = activeRecord().path;
    struct Case { const char* format; const char* ending; const char* jobs; };
    const Case cases[] = {{"bmp", ".bmp", "1"}, {"png", ".png", "2"}, {"jpg", ".jpg", "3"}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        setFormat(c.format);
        dispatchCommand(cmdExport);
        ++n;
        const std::string editor = shell.finishedFolder + "plan_" + std::to_string(n) + "/";
        // The tool takes the preference, as the editor does, or the format it is given.
        const std::string out = dir + "cli_" + c.format + "/";
        std::string err;
        ASSERT_EQ(runCli({"-j", c.jobs, "--out", out, project}, &err), 0) << err;
        ASSERT_EQ(runCli({"--format", c.format, "--out", out, project}, &err), 0) << err;
        for (int page = 1; page <= 3; ++page) {
            const std::string name = std::to_string(page) + c.ending;
            const std::string want = readTextFile(editor + name);
            ASSERT_GT(want.size(), 1000u) << name;
            EXPECT_TRUE(readTextFile(out + "plan_1/" + name) == want) << name;
            EXPECT_TRUE(readTextFile(out + "plan_2/" + name) == want) << name;
        }
    }
}

TEST_F(ExportCli, ChosenPagesOnlyAndEveryFailureNamedWhileTheRestIsExported) {
    const std::string good = activeRecord().path;
    const std::string bad = dir + "Projects/kaputt.vql";
    writeTextFile(bad, "Kein Projekt\n");
    // A project whose symbol's mask file is missing.
    std::string lost = readTextFile(good);
    const std::string broken = dir + "Projects/ohne.vql";
    const std::string lostLine = "\ndiode\n";
    ASSERT_NE(lost.find(lostLine), std::string::npos);
    for (size_t at; (at = lost.find(lostLine)) != std::string::npos;) lost.replace(at, lostLine.size(), "\nlampe\n");
    writeTextFile(broken, lost);
    ASSERT_EQ(std::remove((dir + "Objects/original/lampe/1.lst").c_str()), 0);

    const std::string out = dir + "out/";
    std::string err;
    EXPECT_EQ(runCli({"--format", "bmp", "--pages", "2-3", "--out", out, bad, broken, good}, &err), 1);
    EXPECT_NE(err.find(bad), std::string::npos) << err;
    EXPECT_NE(err.find(dir + "Objects/original/lampe/1.lst"), std::string::npos) << err;
    // The good project still went out, with the two pages asked for, and the
    // broken one left nothing, not even a folder of its work.
    EXPECT_EQ(filesIn(out), std::set<std::string>{"plan_1"});
    EXPECT_FALSE(pathExists(out + "plan_1/1.bmp"));
    EXPECT_TRUE(pathExists(out + "plan_1/2.bmp"));
    EXPECT_TRUE(pathExists(out + "plan_1/3.bmp"));

    // A folder that cannot be made.
    writeTextFile(dir + "eine_datei", "x");
    EXPECT_EQ(runCli({"--out", dir + "eine_datei/unter", good}, &err), 1);
    EXPECT_NE(err.find(dir + "eine_datei/unter"), std::string::npos) << err;

    // A wrong command line says how it is used.
    EXPECT_EQ(runCli({"--format", "gif", good}, &err), 2);
    EXPECT_EQ(runCli({}, &err), 2);
    EXPECT_EQ(runCli({"--help"}, &err), 0);
}

// A project the check refuses is told once, on one line naming the file and
// the reason, as the editor's notice would give it; the next project still
// goes out.
TEST_F(ExportCli, ARefusedProjectIsToldOnceWithItsReason) {
    const std::string good = activeRecord().path;
    // The record part of a project file: its first eight lines.
    const std::string saved = readTextFile(good);
    size_t end = 0;
    for (int line = 0; line < 8; ++line) end = saved.find('\n', end) + 1;
    const std::string header = saved.substr(0, end);
    auto occurrences = [](const std::string& text, const std::string& part) {
        int n = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
        return n;
    };
    struct Case { const char* name; std::string bytes; Text title; std::string reason; };
    const Case cases[] = {
        {"kein_projekt", "Kein Projekt\n", Text::WrongFormatTitle, lang(Text::WrongFormatText)},
        {"fremd", header + "1\n1\nLampe\nlampe\n1\n50\n60\n0\n0\n\n\n\nfremd\n", Text::LibraryMissingTitle,
         lang(Text::LibraryMissingText) + "\"fremd\""},
        {"ausbruch", header + "1\n1\nLampe\n../../etc\n1\n50\n60\n0\n0\n\n\n\noriginal\n",
         Text::InvalidSymbolNameTitle, lang(Text::InvalidSymbolNameText)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir + "Projects/" + c.name + ".vql";
        writeTextFile(path, c.bytes);
        const std::string out = dir + "out_" + c.name + "/";
        std::string err;
        EXPECT_EQ(runCli({"--format", "bmp", "--out", out, path, good}, &err), 1);
        EXPECT_EQ(occurrences(err, "vorquill-export: "), 1) << err;
        EXPECT_EQ(occurrences(err, lang(c.title)), 1) << err;
        EXPECT_EQ(occurrences(err, c.reason), 1) << err;
        // The reason stands on the line that names the file.
        const size_t title = err.find(lang(c.title));
        ASSERT_NE(title, std::string::npos) << err;
        const size_t lineStart = err.rfind('\n', title) == std::string::npos ? 0 : err.rfind('\n', title) + 1;
        EXPECT_NE(err.substr(lineStart, title - lineStart).find(path), std::string::npos) << err;
        EXPECT_EQ(filesIn(out), std::set<std::string>{"plan_1"});
    }
}

// A page the project does not have fails that project: exit status 1 and
// nothing written for it, in every format, while the next project given
// still goes out.
TEST_F(ExportCli, APageTheProjectLacksFailsItAndWritesNothing) {
    const std::string good = activeRecord().path;
    for (const char* format : {"bmp", "pdf"}) {
        SCOPED_TRACE(format);
        const std::string out = dir + "ohne_" + format + "/";
        ASSERT_EQ(::mkdir(out.c_str(), 0755), 0);
        std::string err;
        EXPECT_EQ(runCli({"--format", format, "--pages", "2,5", "--out", out, good}, &err), 1);
        EXPECT_NE(err.find("has no page 5"), std::string::npos) << err;
        EXPECT_EQ(filesIn(out), std::set<std::string>{});
        EXPECT_EQ(runCli({"--format", format, "--pages", "2", "--out", out, good}, &err), 0) << err;
        EXPECT_TRUE(pathExists(std::string(out) + (format == std::string("pdf") ? "plan_1.pdf" : "plan_1/2.bmp")));
    }
}

// A plain file named like the next export folder is skipped, and a folder
// given without its trailing "/" is joined with one.
TEST_F(ExportCli, ATakenNameIsSkippedAndTheOutFolderNeedsNoSlash) {
    const std::string good = activeRecord().path;
    const std::string out = dir + "ausgabe";
    ASSERT_EQ(::mkdir(out.c_str(), 0755), 0);
    writeTextFile(out + "/plan_1", "keep");
    std::string err;
    EXPECT_EQ(runCli({"--format", "png", "--pages", "1", "--out", out, good}, &err), 0) << err;
    EXPECT_EQ(filesIn(out + "/plan_2"), std::set<std::string>{"1.png"});
    EXPECT_EQ(readTextFile(out + "/plan_1"), "keep");
}

// What killed exports left in the folder blocks no later one, and the next
// export sweeps the work folders of processes that are gone, with only the
// files an export makes; a running export's work folder, and whatever else
// merely looks alike, stays.
TEST_F(ExportCli, AKilledExportsWorkBlocksNothingAndIsSwept) {
    const std::string good = activeRecord().path;
    // A process that has ended: its pid names no process any more.
    const pid_t ended = ::fork();
    if (ended == 0) ::_exit(0);
    ASSERT_GT(ended, 0);
    ASSERT_EQ(::waitpid(ended, nullptr, 0), ended);
    const std::string gone = std::to_string(ended), alive = std::to_string(::getpid());
    struct Case {
        std::string name;
        std::vector<std::string> files;  // empty: a plain file of that name
        bool swept;
    };
    const Case cases[] = {
        // As the export of earlier versions named its work: its owner cannot be told.
        {".plan_1.sheets~", {"1.rgb"}, false},
        {".plan." + gone + ".0.sheets~", {"1.rgb", "2.rgb", "bound.pdf", ".bound.pdf." + gone + ".7.vqtmp"}, true},
        {".plan." + gone + ".3.export~", {"1.png", ".2.png." + gone + ".1.vqtmp"}, true},
        {".plan." + alive + ".0.sheets~", {"1.rgb"}, false},
        {".plan." + alive + ".1.export~", {"1.bmp"}, false},
        {".plan." + gone + ".4.export~", {"1.bmp", "notizen.txt"}, false},  // a file an export never makes
        {".plan." + gone + ".5.sheets~", {}, false},                        // no folder
        {".plan." + gone + ".sheets~", {"1.rgb"}, false},                   // no number
        {"plan." + gone + ".6.export~", {"1.bmp"}, false},                  // not hidden
    };
    for (const char* format : {"pdf", "bmp"}) {
        SCOPED_TRACE(format);
        const std::string out = dir + "alt_" + format + "/";
        ASSERT_EQ(::mkdir(out.c_str(), 0755), 0);
        std::set<std::string> staying;
        for (const Case& c : cases) {
            if (c.files.empty()) {
                writeTextFile(out + c.name, "keep");
            } else {
                ASSERT_EQ(::mkdir((out + c.name).c_str(), 0755), 0);
                for (const std::string& f : c.files) writeTextFile(out + c.name + "/" + f, "x");
            }
            if (!c.swept) staying.insert(c.name);
        }
        std::string err;
        ASSERT_EQ(runCli({"--format", format, "--out", out, good}, &err), 0) << err;
        const std::string result = format == std::string("pdf") ? "plan_1.pdf" : "plan_1";
        std::set<std::string> expected = staying;
        expected.insert(result);
        EXPECT_EQ(filesIn(out), expected);
        EXPECT_EQ(readTextFile(out + ".plan." + gone + ".4.export~/notizen.txt"), "x");
        EXPECT_EQ(filesIn(out + ".plan." + gone + ".4.export~"), std::set<std::string>{"notizen.txt"});
        EXPECT_EQ(filesIn(out + ".plan_1.sheets~"), std::set<std::string>{"1.rgb"});
        EXPECT_EQ(readTextFile(out + ".plan." + gone + ".5.sheets~"), "keep");
    }
}

}  // namespace
