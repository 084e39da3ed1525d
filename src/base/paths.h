// Folders and the names inside them. Kept apart from the shell's state so that
// the build tools that write files atomically can use them before the
// language entries have names.
#pragma once
#include <string>

// A folder with its trailing "/", added when it was typed or chosen without
// one; an empty text stays empty, since it names no folder at all.
inline std::string withTrailingSlash(const std::string& folder) {
    if (folder.empty() || folder.back() == '/') return folder;
    return folder + "/";
}

// A folder and a name inside it, with one "/" between them whether or not the
// folder was typed with its trailing separator. Folders from the preferences
// meet names only through this.
inline std::string joinPath(const std::string& folder, const std::string& name) {
    return withTrailingSlash(folder) + name;
}

// The name after the last "/" of a path; the whole text when it has none.
inline std::string filePart(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}
