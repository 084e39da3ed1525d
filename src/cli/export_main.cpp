// vorquill-export: the editor's export of a project's pages as pictures, for
// scripts and build servers, without a display. It runs the editor's own core
// from the program folder it lies in (language file, preferences, symbols,
// fonts), so its pictures are the editor's, byte for byte; and it writes the
// pages as vector drawings, all in one PDF or one SVG per page.
#include "base/atomic_file.h"
#include "base/language.h"
#include "base/messages.h"
#include "base/shell.h"
#include "library/catalogue.h"
#include "model/model.h"
#include "project/core_reset.h"
#include "project/export.h"
#include "project/lifecycle.h"
#include "project/projectfile.h"
#include "project/vector_export.h"
#include "settings/preferences.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

const char* const versionText = "vorquill-export (Vorquill 2.0_1 Beta)";

const char* const usageText =
    "Usage: vorquill-export [options] PROJECT.vql...\n"
    "Exports every page of each project as a framed sheet with its title block,\n"
    "exactly as the editor's \"Seiten als Bilder exportieren\" does.\n"
    "\n"
    "  --format bmp|png|jpg|pdf|svg  picture format (default: the preference \"Ausgabeformat\");\n"
    "                            pdf puts all pages of a project into one file of vector\n"
    "                            pages, svg makes one vector drawing per page\n"
    "  --paper a4|a3             the paper of a PDF, landscape (default: a4)\n"
    "  --pages LIST              only these pages, e.g. 2,4-6 (default: all)\n"
    "  --out DIR                 put the export folders (or PDF files) into DIR\n"
    "                            (default: the program's finished-projects folder)\n"
    "  -j N, --jobs N            export pages on N processes (default: all cores)\n"
    "  -h, --help                show this help\n"
    "  --version                 show the version\n"
    "\n"
    "Each project goes into a new folder NAME_n (or file NAME_n.pdf), n the first\n"
    "number not yet taken. The exit status is 0 when every project was exported,\n"
    "1 when one failed (the others are still exported), 2 for a wrong command line.\n";

struct Options {
    std::string format;        // "", "bmp", "png", "jpg", "pdf" or "svg"
    Paper paper = Paper::A4;
    std::set<int> pages;       // empty: all pages
    std::string out;
    int jobs = 0;
    std::vector<std::string> projects;
};

[[noreturn]] void usageError(const std::string& what) {
    std::fprintf(stderr, "vorquill-export: %s\nTry 'vorquill-export --help'.\n", what.c_str());
    std::exit(2);
}

bool positiveNumber(const std::string& text, int& value) {
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos) return false;
    value = std::atoi(text.c_str());
    return value > 0;
}

std::set<int> parsePages(const std::string& list) {
    std::set<int> pages;
    size_t start = 0;
    while (start <= list.size()) {
        const size_t comma = list.find(',', start);
        const std::string part = list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        const size_t dash = part.find('-');
        int first = 0, last = 0;
        const bool ok = dash == std::string::npos
                            ? positiveNumber(part, first) && (last = first, true)
                            : positiveNumber(part.substr(0, dash), first) && positiveNumber(part.substr(dash + 1), last);
        if (!ok || last < first || last > 99) usageError("'" + list + "' is no list of pages such as 2,4-6 (1 to 99)");
        for (int p = first; p <= last; ++p) pages.insert(p);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return pages;
}

Options parseOptions(int argc, char** argv) {
    Options o;
    auto value = [&](int& i, const std::string& name) -> std::string {
        const std::string arg = argv[i];
        if (arg.size() > name.size() && arg.compare(0, name.size() + 1, name + "=") == 0) return arg.substr(name.size() + 1);
        if (i + 1 >= argc) usageError(name + " needs a value");
        return argv[++i];
    };
    bool onlyProjects = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto is = [&](const char* name) { return arg == name || arg.rfind(std::string(name) + "=", 0) == 0; };
        if (onlyProjects || arg.empty() || arg[0] != '-') {
            o.projects.push_back(arg);
        } else if (arg == "--") {
            onlyProjects = true;
        } else if (arg == "-h" || arg == "--help") {
            std::fputs(usageText, stdout);
            std::exit(0);
        } else if (arg == "--version") {
            std::puts(versionText);
            std::exit(0);
        } else if (is("--format")) {
            o.format = value(i, "--format");
            if (o.format == "jpeg") o.format = "jpg";
            if (o.format != "bmp" && o.format != "png" && o.format != "jpg" && o.format != "pdf" && o.format != "svg")
                usageError("unknown format '" + o.format + "' (bmp, png, jpg, pdf or svg)");
        } else if (is("--paper")) {
            const std::string paper = value(i, "--paper");
            const std::optional<Paper> known = paperFromKeyword(paper);
            if (!known) usageError("unknown paper '" + paper + "' (a4 or a3)");
            o.paper = *known;
        } else if (is("--pages")) {
            o.pages = parsePages(value(i, "--pages"));
        } else if (is("--out")) {
            o.out = value(i, "--out");
        } else if (is("--jobs") || arg == "-j" || arg.rfind("-j", 0) == 0) {
            std::string n = arg.rfind("-j", 0) == 0 && arg.size() > 2 && arg[2] != '-' ? arg.substr(2)
                            : arg == "-j"                                             ? value(i, "-j")
                                                                                      : value(i, "--jobs");
            if (!positiveNumber(n, o.jobs)) usageError("'" + n + "' is no number of processes");
        } else {
            usageError("unknown option '" + arg + "'");
        }
    }
    if (o.projects.empty()) usageError("no project given");
    if (o.jobs <= 0) o.jobs = int(std::max(1L, sysconf(_SC_NPROCESSORS_ONLN)));
    return o;
}

void failure(const std::string& text) { std::fprintf(stderr, "vorquill-export: %s\n", text.c_str()); }

void failure(const FileFailure& stop) {
    const ReportText t = noticeReportText(stop.report, stop.file);
    failure(t.title + ": " + t.text);
}

// The program folder's own set-up, as the editor reads it at start-up, but
// without a window and without writing anything.
bool setUp() {
    resetCoreState();
    installProjectListeners();
    setProgramFolder(executableFolder());
    if (!loadLanguageTable(shell.languageFile)) {
        failure("cannot read the language file \"" + shell.languageFile + "\"");
        return false;
    }
    if (fileSize(shell.preferencesFile) > 0) {
        PreferencesFile pf;
        if (!openPreferences(pf)) {
            failure("cannot read the preferences \"" + shell.preferencesFile + "\"");
            return false;
        }
        readStartupPreferences(pf);  // read only: the file is not closed, so nothing is written
    }
    sqlite3_initialize();
    return true;
}

std::string baseNameOf(const std::string& projectPath) {
    const std::string file = fileNameOf(projectPath);
    return file.size() >= 4 && file.compare(file.size() - 4, 4, ".vql") == 0 ? file.substr(0, file.size() - 4) : file;
}

// The pages of the active project in `pages`, shared out over `jobs`
// processes (each page is independent of the others). Each sheet is written
// by `write`; false when any page failed (its reason is on stderr).
template <typename Write>
bool exportPages(const std::vector<int>& pages, int jobs, Write&& write) {
    jobs = std::max(1, std::min<int>(jobs, int(pages.size())));
    auto runShare = [&](int share) -> bool {
        SheetMaker maker;
        Raster sheet;
        for (size_t i = size_t(share); i < pages.size(); i += size_t(jobs)) {
            if (FileFailure stop = makeSheet(maker, pages[i], sheet); stop.failed()) {
                failure(stop);
                return false;
            }
            if (!write(pages[i], sheet)) return false;
        }
        return true;
    };
    if (jobs == 1) return runShare(0);
    std::fflush(nullptr);
    std::vector<pid_t> children;
    bool ok = true;
    for (int share = 0; share < jobs; ++share) {
        const pid_t parent = ::getpid();
        const pid_t child = ::fork();
        if (child == 0) {
            // A killed export takes its helpers with it, so that nothing
            // writes into its work folder once it counts as left behind.
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (::getppid() != parent) ::_exit(1);
            ::_exit(runShare(share) ? 0 : 1);
        }
        if (child < 0) {
            ok = ok && runShare(share);  // no process to spare: this one does the share
            continue;
        }
        children.push_back(child);
    }
    for (pid_t child : children) {
        int status = 0;
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {}
        ok = ok && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    return ok;
}

// One project: checked and loaded as the editor opens it, then exported.
bool exportProjectFile(const std::string& path, const Options& options, const std::vector<std::string>& libraries) {
    ReportText rejection;
    switch (checkProjectFile(path, libraries, rejection)) {
    case ProjectCheck::Accepted: break;
    case ProjectCheck::Rejected:
        failure("\"" + path + "\" is no project this program can open: " + rejection.title + ": " + rejection.text);
        return false;
    case ProjectCheck::Unreadable: failure("cannot read \"" + path + "\""); return false;
    }
    resetModel();
    if (!readProjectFile(path, projectSlots[1], elementLists[1])) {
        failure("cannot read \"" + path + "\"");
        return false;
    }
    activateReadSlot(1);
    const ProjectRecord record = projectSlots[1];

    std::vector<int> pages;
    const int pageCount = std::clamp(pageNumberValue(record.pageCount), 0, 99);
    for (int p = 1; p <= pageCount; ++p)
        if (options.pages.empty() || options.pages.count(p)) pages.push_back(p);
    // A page the project lacks fails the project before anything is made:
    // an export without it is not the one asked for.
    bool pagesExist = true;
    for (int p : options.pages) {
        if (p <= pageCount) continue;
        failure("\"" + path + "\" has no page " + std::to_string(p) + " (it has " + std::to_string(pageCount) + ")");
        pagesExist = false;
    }
    if (!pagesExist) return false;

    const std::string folder = withTrailingSlash(options.out.empty() ? shell.finishedFolder : options.out);
    if (!isFolder(folder) && ::mkdir(folder.c_str(), 0777) != 0) {
        failure("cannot make the folder \"" + folder + "\"");
        return false;
    }
    const std::string base = baseNameOf(path);
    const bool pdf = options.format == "pdf", svg = options.format == "svg";
    // Everything is made in a work folder of this run: the pictures or
    // drawings become the folder NAME_n when all are in; a PDF is written
    // there and alone becomes NAME_n.pdf.
    removeStaleExportWork(folder);
    const std::string work = makeExportWorkFolder(folder, base, pdf ? sheetWorkEnding : pictureWorkEnding);
    if (work.empty()) {
        failure("cannot make a folder in \"" + folder + "\"");
        return false;
    }

    bool ok = true;
    if (pdf || svg) {
        const FileFailure stop = pdf ? writeProjectPdf(boundPdfIn(work), options.paper, pages) : writeProjectSvgs(work, pages);
        if (stop.failed()) {
            failure(stop);
            ok = false;
        }
    } else {
        ok = exportPages(pages, options.jobs, [&](int page, const Raster& sheet) {
            PictureFormat format = pictureFormatOf(options.format);
            if (options.format.empty() && !readPictureFormat(format)) {
                failure("cannot read the preferences \"" + shell.preferencesFile + "\"");
                return false;
            }
            const std::string picture = work + std::to_string(page) + extensionOf(format);
            if (savePicture(picture, sheet, format)) return true;
            failure("cannot write \"" + picture + "\"");
            return false;
        });
    }
    std::string target;
    if (ok) {
        const std::string name = publishExport(pdf ? boundPdfIn(work) : work, folder, base, pdf ? ".pdf" : "");
        if (name.empty()) {
            failure("cannot give \"" + work + "\" its name in \"" + folder + "\"");
            ok = false;
        }
        target = folder + name;
    }
    // Whatever is left of the work: all of it when the export failed (a
    // part of it would pass for the whole), the emptied folder of a PDF.
    if (pdf || !ok) removeExportWorkFolder(work);
    if (ok && isatty(STDERR_FILENO))
        std::fprintf(stderr, "%s: %zu %s -> %s\n", path.c_str(), pages.size(), pages.size() == 1 ? "page" : "pages",
                     target.c_str());
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    const Options options = parseOptions(argc, argv);
    if (!setUp()) return 1;
    std::vector<std::string> libraries;
    if (!readLibraryNames(libraries)) {
        failure("the symbol catalogue cannot be read: " + lastCatalogueError());
        return 1;
    }
    bool allOk = true;
    for (const std::string& project : options.projects) allOk = exportProjectFile(project, options, libraries) && allOk;
    return allOk ? 0 : 1;
}
