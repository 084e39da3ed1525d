#include "base/language.h"
#include "base/shell.h"
#include "base/atomic_file.h"

bool loadLanguageTable(const std::string& path) {
    std::string bytes;
    if (!readWholeFile(path, bytes)) return false;
    for (auto& s : shell.languageTable) s.clear();

    size_t pos = 0;
    const size_t end = bytes.size();
    // One line, ended by LF, CR LF or a lone CR; "" past the end of the file.
    auto readLine = [&](std::string* into) {
        size_t start = pos;
        while (pos < end && bytes[pos] != '\n' && bytes[pos] != '\r') ++pos;
        if (into) into->assign(bytes, start, pos - start);
        if (pos < end) {
            if (bytes[pos] == '\r' && pos + 1 < end && bytes[pos + 1] == '\n') pos += 2;
            else ++pos;
        }
    };
    int n = 0;
    // The end-of-file test is made only before a group, never inside one.
    while (pos < end) {
        ++n;
        readLine(nullptr);
        std::string* slot = n < languageSlots ? &shell.languageTable[size_t(n)] : nullptr;
        readLine(slot);
        readLine(nullptr);
    }
    return true;
}
