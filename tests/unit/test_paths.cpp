// Folders and names split and joined: every file the program writes or reads
// is named through these, so a slash too many or too few shows everywhere.
#include <gtest/gtest.h>

#include "base/paths.h"

TEST(Paths, SplitAndJoinAgree) {
    struct Case { const char* path; const char* folder; const char* name; };
    const Case cases[] = {
        {"/opt/Vorquill/Data/Preferences", "/opt/Vorquill/Data/", "Preferences"},
        {"plan.vql", "", "plan.vql"},
        {"/plan.vql", "/", "plan.vql"},
        {"Projects/", "Projects/", ""},
        {"", "", ""},
        {"a//b", "a//", "b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(folderOf(c.path), c.folder);
        EXPECT_EQ(fileNameOf(c.path), c.name);
        EXPECT_EQ(folderOf(c.path) + fileNameOf(c.path), c.path) << "the two parts give the path back";
    }
}

TEST(Paths, JoinAddsExactlyOneSlash) {
    EXPECT_EQ(joinPath("/opt/Vorquill", "Data"), "/opt/Vorquill/Data");
    EXPECT_EQ(joinPath("/opt/Vorquill/", "Data"), "/opt/Vorquill/Data");
    EXPECT_EQ(withTrailingSlash(""), "") << "no folder stays no folder";
    EXPECT_EQ(withTrailingSlash("/"), "/");
    EXPECT_EQ(withTrailingSlash("Projects"), "Projects/");
}
