#include "gen_data.h"
#include "base/atomic_file.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <glib.h>
#include <sys/stat.h>

[[noreturn]] void failAt(const SourceLine& line, const std::string& message) {
    throw GenError(line.file + ":" + std::to_string(line.number) + ": " + message);
}

static std::vector<std::string> splitWords(const SourceLine& line, const std::string& text) {
    std::vector<std::string> words;
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == ' ') { ++i; continue; }
        std::string word;
        if (text[i] == '"') {
            size_t end = text.find('"', i + 1);
            if (end == std::string::npos) failAt(line, "unterminated quoted text");
            word = text.substr(i + 1, end - i - 1);
            i = end + 1;
            if (i < text.size() && text[i] != ' ') failAt(line, "quoted text must be followed by a blank");
        } else {
            size_t end = text.find(' ', i);
            if (end == std::string::npos) end = text.size();
            word = text.substr(i, end - i);
            i = end;
        }
        words.push_back(word);
    }
    return words;
}

std::vector<SourceLine> readSourceLines(const std::string& path) {
    std::string bytes;
    if (!readWholeFile(path, bytes)) throw GenError(path + ": cannot read file");
    if (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) bytes.erase(0, 3);
    std::vector<SourceLine> lines;
    size_t pos = 0;
    int number = 0;
    while (pos < bytes.size()) {
        size_t end = bytes.find('\n', pos);
        if (end == std::string::npos) end = bytes.size();
        std::string raw = bytes.substr(pos, end - pos);
        pos = end + 1;
        ++number;
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        SourceLine line;
        line.file = path;
        line.number = number;
        if (raw.find('\0') != std::string::npos) failAt(line, "NUL byte in text file");
        // Cut the comment: a '#' outside double quotes that starts the line
        // or stands alone as a word ("#rrggbb" is a colour, not a comment).
        bool quoted = false;
        size_t cut = raw.size();
        size_t firstInk = raw.find_first_not_of(" \t");
        for (size_t i = 0; i < raw.size(); ++i) {
            if (raw[i] == '"') quoted = !quoted;
            else if (raw[i] == '#' && !quoted &&
                     (i == firstInk || ((raw[i - 1] == ' ' || raw[i - 1] == '\t') &&
                                        (i + 1 == raw.size() || raw[i + 1] == ' ' || raw[i + 1] == '\t')))) {
                cut = i;
                break;
            }
        }
        raw.erase(cut);
        while (!raw.empty() && (raw.back() == ' ' || raw.back() == '\t')) raw.pop_back();
        if (raw.empty()) continue;
        size_t indent = raw.find_first_not_of(' ');
        if (raw[indent] == '\t') failAt(line, "tab in indentation; indent with blanks");
        if (raw.find('\t') != std::string::npos) failAt(line, "tab character; separate words with blanks");
        line.indent = int(indent);
        line.text = raw.substr(indent);
        line.words = splitWords(line, line.text);
        lines.push_back(std::move(line));
    }
    return lines;
}

void expectWords(const SourceLine& line, size_t minimum, size_t maximum) {
    size_t n = line.words.size();
    if (n < minimum || n > maximum) {
        std::string want = minimum == maximum ? std::to_string(minimum)
                                              : std::to_string(minimum) + " to " + std::to_string(maximum);
        failAt(line, "'" + line.words[0] + "' takes " + want + " words in all, found " + std::to_string(n));
    }
}

int wordToInt(const SourceLine& line, size_t index) {
    if (index >= line.words.size()) failAt(line, "missing number");
    const std::string& w = line.words[index];
    errno = 0;
    char* end = nullptr;
    long v = std::strtol(w.c_str(), &end, 10);
    if (w.empty() || *end != '\0' || errno != 0 || v < -100000 || v > 100000)
        failAt(line, "'" + w + "' is not a whole number in range");
    return int(v);
}

double wordToReal(const SourceLine& line, size_t index) {
    if (index >= line.words.size()) failAt(line, "missing number");
    const std::string& w = line.words[index];
    // The C locale's notation whatever the build machine's locale is.
    char* end = nullptr;
    double v = g_ascii_strtod(w.c_str(), &end);
    if (w.empty() || *end != '\0' || !std::isfinite(v) || std::fabs(v) > 100000)
        failAt(line, "'" + w + "' is not a number in range");
    return v;
}

void makeFolders(const std::string& path) {
    std::string partial;
    size_t pos = 0;
    while (pos <= path.size()) {
        size_t next = path.find('/', pos);
        if (next == std::string::npos) next = path.size();
        partial = path.substr(0, next);
        if (!partial.empty() && ::mkdir(partial.c_str(), 0755) != 0 && errno != EEXIST)
            throw GenError(partial + ": cannot create folder: " + std::strerror(errno));
        pos = next + 1;
    }
    if (!isFolder(path)) throw GenError(path + ": not a folder");
}

void writeOutputFile(const std::string& path, const std::string& bytes) {
    if (!writeFileAtomically(path, bytes)) throw GenError(path + ": cannot write file");
}

std::vector<std::string> listFiles(const std::string& folder, const std::string& ending) {
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) throw GenError(folder + ": cannot open folder");
    while (dirent* e = ::readdir(dir)) {
        std::string name = e->d_name;
        if (name.size() > ending.size() && name.compare(name.size() - ending.size(), ending.size(), ending) == 0 &&
            name[0] != '.')
            names.push_back(name);
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end());  // directory order is not stable between machines
    return names;
}
