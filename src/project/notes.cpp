#include "project/notes.h"
#include "base/messages.h"
#include "project/projectfile.h"
#include "base/atomic_file.h"

std::string notesFileName(const std::string& projectPath) {
    if (projectPath.size() < 3) return projectPath + "txt";
    return projectPath.substr(0, projectPath.size() - 3) + "txt";
}

void copyNotes(const std::string& oldNotesFile, const std::string& newProjectPath) {
    if (fileSize(oldNotesFile) <= 0) return;
    std::string target = notesFileName(newProjectPath);
    if (target == oldNotesFile) return;
    std::string bytes;
    if (!readWholeFile(oldNotesFile, bytes)) fatalFileRead(oldNotesFile);
    // Copied line by line: whatever line ends the old file had, the copy ends
    // every line with one LF, as the notes window writes them.
    std::string copy;
    copy.reserve(bytes.size() + 1);
    LineReader lines(bytes);
    while (!lines.atEnd()) {
        copy += lines.nextLine();
        copy += '\n';
    }
    if (!writeFileAtomically(target, copy)) fatalFileWrite(target);
}
