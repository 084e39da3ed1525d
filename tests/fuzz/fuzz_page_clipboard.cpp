// The page clipboard file, pasted as the new-page window pastes it: the
// library check of the catalogue's names, the element blocks read to the end
// however cut, and the elements added to the shown page of an open project.
#include "app/pages.h"
#include "fuzz_common.h"
#include "library/catalogue_schema.h"
#include "model/model.h"
#include "project/projectfile.h"

#include <sqlite3.h>

#include <string>

namespace {

// A catalogue that knows the library "original", as an installed one does.
void makeCatalogue() {
    sqlite3* db = nullptr;
    if (sqlite3_open((fuzzFolder() + "Objects/main.obj").c_str(), &db) != SQLITE_OK) std::abort();
    std::string sql;
    for (const CatalogueTable& t : catalogueTables) sql += std::string(t.create) + ";";
    sql += "insert into Libraries(Name) values('original');";
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) std::abort();
    sqlite3_close(db);
}

// One open project of three pages, the second shown, with one element on it.
void openProjectOfThreePages() {
    resetModel();
    openProjectCount = 1;
    activeSlot = 1;
    ProjectRecord& r = activeRecord();
    r.name = "Plan";
    r.path = fuzzFolder() + "Projects/plan.vql";
    r.pageCount = "3";
    r.currentPage = "2";
    DrawingElement kept;
    kept.page = 3;
    kept.catalogName = kept.kind = kindKeyword(ElementKind::Line);
    activeList().push_back(kept);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        fuzzFolder();
        makeCatalogue();
        return true;
    }();
    (void)ready;
    openProjectOfThreePages();
    inputAsFile(data, size, "Data/seite_kopie.dat");
    if (!pastePageClipboard()) {
        if (activeList().size() != 1) std::abort();  // refused: nothing added
        return 0;
    }
    // Every block lands on the shown page; the element of page 3 stays as it was.
    size_t onThree = 0;
    for (const DrawingElement& e : activeList()) {
        if (e.page == 3 && kindOf(e) == ElementKind::Line && e.catalogName == kindKeyword(ElementKind::Line)) ++onThree;
        else if (e.page != 2) std::abort();
    }
    if (onThree < 1 || activeList().size() != pages.pageClipboardElements.size() + 1) std::abort();
    if (pages.pageClipboardElements.size() > size + 1) std::abort();  // every block takes at least one byte
    std::string back;
    for (const DrawingElement& e : pages.pageClipboardElements) writeElementBlock(back, e);
    return 0;
}
