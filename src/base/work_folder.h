// Hidden work folders: a piece of work that must appear complete or not at
// all (an export, a symbol folder) is made in a folder of its own beside
// where it ends up, ".<base name>.<pid>.<number>" + an ending that tells
// what is made inside, and given its final name by a rename only when it is
// finished. The pid in the name lets a later run tell a folder whose process
// died (killed, crashed, a full disk) from one still being made by another
// program sharing the folder.
#pragma once
#include <functional>
#include <initializer_list>
#include <string>

// Makes a work folder in `parent` ("" or a folder ending in "/") exclusively
// (the number counts this process's work folders and steps over one an
// earlier process of the same pid left behind) and answers its path ending
// in "/", or "" when it cannot be made (errno tells why). A long base name
// is shortened to keep the folder's name within the system's limit.
std::string makeWorkFolder(const std::string& parent, const std::string& base, const char* ending);

// What a work folder's name holds; `pid` 0 when `name` is none of `ending`.
struct WorkFolderName {
    std::string base;  // as made, possibly shortened
    long pid = 0;
};
WorkFolderName parseWorkFolderName(const std::string& name, const char* ending);

// The work folders in `parent` with one of `endings` whose process no longer
// runs, as "<parent><name>" without a trailing "/", each with the ending it
// has. Only real folders count, never a link to one; `found` is called once
// for each, after the folder has been read.
void forEachStaleWorkFolder(const std::string& parent, std::initializer_list<const char*> endings,
                            const std::function<void(const std::string& path, const char* ending)>& found);

// Removes the entries of `work` (a folder, "/" at the end or not) that
// `made` answers true for by their name, then the folder itself, which stays
// when anything else is left in it. Links are removed, never followed; a
// sub-folder is never entered.
void removeWorkFolder(const std::string& work, bool (*made)(const std::string& name));
