#include "project/notes.h"
#include "project/projectfile.h"
#include "base/atomic_file.h"

#include <glib.h>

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

namespace {

// UTF-8 in every piece between NUL bytes, which end a line as line ends do.
bool utf8ApartFromNul(std::string_view bytes) {
    size_t start = 0;
    while (start <= bytes.size()) {
        size_t nul = bytes.find('\0', start);
        if (nul == std::string_view::npos) nul = bytes.size();
        if (!g_utf8_validate(bytes.data() + start, gssize(nul - start), nullptr)) return false;
        start = nul + 1;
    }
    return true;
}

}  // namespace

std::string notesFieldText(std::string_view fileBytes) {
    // Notes written by another editor may be Latin-1, as older preferences
    // files are: taken as such rather than shown broken, and saved as UTF-8.
    std::string converted;
    if (!utf8ApartFromNul(fileBytes)) {
        gsize written = 0;
        gchar* out = g_convert(fileBytes.data(), gssize(fileBytes.size()), "UTF-8", "ISO-8859-1", nullptr,
                               &written, nullptr);
        if (out) {
            converted.assign(out, written);
            g_free(out);
            fileBytes = converted;
        }
    }
    std::string text;
    text.reserve(fileBytes.size());
    LineReader lines(fileBytes);
    bool first = true;
    while (!lines.atEnd()) {
        if (!first) text += '\n';
        text += lines.nextLine();
        first = false;
    }
    return text;
}

std::string notesFileBytes(std::string_view fieldText) {
    // A text editor ends its lines with LF, CR or CR LF, and a field ending in
    // a line end has an empty last line after it, which is written too.
    std::string bytes;
    bytes.reserve(fieldText.size() + 1);
    for (size_t i = 0; i < fieldText.size(); ++i) {
        const char c = fieldText[i];
        if (c == '\r') {
            if (i + 1 < fieldText.size() && fieldText[i + 1] == '\n') ++i;
            bytes += '\n';
        } else {
            bytes += c;
        }
    }
    bytes += '\n';
    return bytes;
}
