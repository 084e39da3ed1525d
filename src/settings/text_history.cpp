/*
 * Keeps a text list in one file, one text per line: readTextHistory loads it, creating it empty
 * when missing, addToTextHistory inserts one text and rewrites the file, and writeTextHistory
 * replaces it whole. Every rewrite sorts by case-folded text and goes through writeFileAtomically;
 * reading accepts a leading byte-order mark and LF, CR or CR LF line ends.
 */
#include "settings/text_history.h"

#include "base/casefold.h"
#include "base/shell.h"
#include "base/strings.h"
#include "base/atomic_file.h"

#include <glib.h>
#include <algorithm>

namespace {


// Expects texts already sorted and without line breaks; each is followed by LF.
bool rewrite(const std::vector<std::string>& sorted) {
    std::string bytes;
    // A first text that begins with U+FEFF would be read back as the file's
    // byte-order mark and lose it: a mark of our own goes in front.
    if (!sorted.empty() && sorted.front().compare(0, 3, "\xEF\xBB\xBF") == 0) bytes = "\xEF\xBB\xBF";
    for (const std::string& t : sorted) bytes += t + "\n";
    return writeFileAtomically(textHistoryFile(), bytes);
}

}  // namespace

std::string textHistoryFile() { return shell.dataFolder + "ac.dat"; }

bool readTextHistory(std::vector<std::string>& list, FileFailure& failure) {
    const std::string path = textHistoryFile();
    list.clear();
    if (!pathExists(path)) {
        if (writeFileAtomically(path, "")) return true;
        failure = {FatalReport::FileWrite, path};
        return false;
    }
    std::string bytes;
    if (!readWholeFile(path, bytes)) {
        failure = {FatalReport::FileRead, path};
        return false;
    }
    // The mark is removed once, so a text beginning with the same bytes survives only behind the
    // extra mark rewrite puts in front.
    if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) bytes.erase(0, 3);
    size_t start = 0;
    auto take = [&](size_t end) {
        // An empty line holds no text worth offering.
        if (end > start) list.push_back(validUtf8(bytes.substr(start, end - start)));
    };
    for (size_t i = 0; i < bytes.size(); ++i) {
        char c = bytes[i];
        if (c != '\n' && c != '\r') continue;
        take(i);
        if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
        start = i + 1;
    }
    take(bytes.size());
    return true;
}

void sortTextHistory(std::vector<std::string>& list) {
    std::vector<std::pair<std::string, std::string>> keyed;
    keyed.reserve(list.size());
    for (std::string& t : list) keyed.emplace_back(foldCase(t), std::move(t));
    // Pairs compare folded text first and the original bytes second, so identical texts sit side
    // by side.
    std::sort(keyed.begin(), keyed.end());
    for (size_t i = 0; i < list.size(); ++i) list[i] = std::move(keyed[i].second);
}

bool addToTextHistory(std::vector<std::string>& list, const std::string& text, FileFailure& failure) {
    std::string clean = singleLine(text);
    if (clean.empty()) return false;
    if (std::find(list.begin(), list.end(), clean) != list.end()) return false;
    list.push_back(clean);
    sortTextHistory(list);
    // A failed rewrite still returns true: the text is in `list`, and only `failure` tells that
    // the file was not updated.
    if (!rewrite(list)) failure = {FatalReport::FileWrite, textHistoryFile()};
    return true;
}

bool writeTextHistory(const std::vector<std::string>& list) {
    std::vector<std::string> texts;
    for (const std::string& t : list) {
        std::string clean = singleLine(t);
        if (!clean.empty()) texts.push_back(std::move(clean));
    }
    // Sorting puts equal texts side by side.
    sortTextHistory(texts);
    texts.erase(std::unique(texts.begin(), texts.end()), texts.end());
    return rewrite(texts);
}
