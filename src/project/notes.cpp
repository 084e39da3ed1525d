#include "project/notes.h"
#include "app/messages.h"
#include "settings/atomic_file.h"

std::string notesFileName(const std::string& projectPath) {
    if (projectPath.size() < 3) return projectPath + "txt";
    return projectPath.substr(0, projectPath.size() - 3) + "txt";
}

void copyNotes(const std::string& oldNotesFile, const std::string& newProjectPath) {
    if (fileSize(oldNotesFile) <= 0) return;
    std::string bytes;
    if (!readWholeFile(oldNotesFile, bytes)) fatalFileRead(oldNotesFile);
    std::string target = notesFileName(newProjectPath);
    if (target == oldNotesFile) return;
    if (!writeFileAtomically(target, bytes)) fatalFileWrite(target);
}
