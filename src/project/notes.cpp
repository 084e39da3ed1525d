#include "project/notes.h"
#include "project/projectfile.h"
#include "base/atomic_file.h"

std::string notesFileName(const std::string& projectPath) {
    if (projectPath.size() < 3) return projectPath + "txt";
    return projectPath.substr(0, projectPath.size() - 3) + "txt";
}

bool copyNotes(const std::string& oldNotesFile, const std::string& newProjectPath, std::string& failed) {
    if (fileSize(oldNotesFile) <= 0) return true;
    std::string target = notesFileName(newProjectPath);
    if (target == oldNotesFile) return true;
    std::string bytes;
    if (!readWholeFile(oldNotesFile, bytes)) {
        failed = oldNotesFile;
        return false;
    }
    // Copied line by line: whatever line ends the old file had, the copy ends
    // every line with one LF, as the notes window writes them.
    std::string copy;
    copy.reserve(bytes.size() + 1);
    LineReader lines(bytes);
    while (!lines.atEnd()) {
        copy += lines.nextLine();
        copy += '\n';
    }
    if (!writeFileAtomically(target, copy)) {
        failed = target;
        return false;
    }
    return true;
}
