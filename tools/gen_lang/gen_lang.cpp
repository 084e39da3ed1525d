// gen_lang: turns a readable language source into the language file the
// program loads, and the sources' entry names into the header the program
// calls the entries by.
//
//   gen_lang <source.txt> <output lang.txt>
//   gen_lang --ids <source.txt> <other source.txt> <output text_ids.h>
//
// Source: one entry per line, "<number><TAB><name><TAB><text>"; empty lines
// and lines starting with "#" are comments. Output: for every entry
// n = 1..lastEntry a group of three lines, "#### n", the text, and an empty
// line; LF line ends, UTF-8 without byte-order mark. The names stay out of it:
// users exchange that file, and its format does not change with the sources.
//
// The header holds "enum class Text : int { Name = n, ... }". A name is upper
// camel case (see nameProblem), so it is always a usable C++ identifier; each
// is used once, and both sources
// give the same entry the same name, since the program's names have to mean
// the same in every language.
//
// The program finds a text only by its position in the file and never checks
// what it reads, so every mistake a source can hold is caught here, at build
// time: a missing or doubled entry, a text the loader would split into two
// lines, and the pairs of texts the program compares with each other.

#include "base/atomic_file.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int firstEntry = 1;
constexpr int lastEntry = 531;

struct Entry {
    bool present = false;
    int sourceLine = 0;
    std::string name;
    std::string text;
};

// Pairs of entries that must hold identical texts. The new-project dialog
// tells its first step from its second by comparing the window title (13)
// with entry 19; the settings window finds the page of a category row by
// comparing the row's text (230, 231, 233..237) with the page names (337..343).
const std::vector<std::pair<int, int>> identicalPairs = {
    {13, 19},   {230, 337}, {231, 338}, {233, 339}, {234, 340},
    {235, 341}, {236, 342}, {237, 343},
};

struct Problems {
    std::string source;
    int count = 0;
    void at(int line, const std::string& what) {
        std::cerr << source << ":" << line << ": " << what << "\n";
        ++count;
    }
    void general(const std::string& what) {
        std::cerr << source << ": " << what << "\n";
        ++count;
    }
};

// Length of the UTF-8 sequence starting at s[i], or 0 when it is malformed
// (overlong forms, surrogates and values above U+10FFFF included).
size_t utf8SequenceLength(const std::string& s, size_t i) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char b0 = byte(i);
    if (b0 < 0x80) return 1;
    size_t len;
    unsigned int cp;
    if (b0 >= 0xC2 && b0 <= 0xDF) { len = 2; cp = b0 & 0x1Fu; }
    else if (b0 >= 0xE0 && b0 <= 0xEF) { len = 3; cp = b0 & 0x0Fu; }
    else if (b0 >= 0xF0 && b0 <= 0xF4) { len = 4; cp = b0 & 0x07u; }
    else return 0;
    if (i + len > s.size()) return 0;
    for (size_t k = 1; k < len; ++k) {
        const unsigned char b = byte(i + k);
        if ((b & 0xC0u) != 0x80u) return 0;
        cp = (cp << 6) | (b & 0x3Fu);
    }
    if (len == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) return 0;
    if (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) return 0;
    return len;
}

// Describes what is wrong with a text, or returns "" when it is usable.
std::string textProblem(const std::string& text) {
    if (text.empty()) return "the text is empty";
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\r' || c == '\n') return "the text contains a line break (CR or LF)";
        if (c < 0x20 || c == 0x7F) return "the text contains a control character";
        const size_t len = utf8SequenceLength(text, i);
        if (len == 0) return "the text is not valid UTF-8";
        i += len;
    }
    return "";
}

// Upper camel case: a capital, then letters and digits, at least one of them
// a small letter. Keywords and reserved identifiers ("_X", "a__b") cannot be
// formed that way, nor all-capitals macros of the headers the program
// includes (TRUE, EOF), which would replace the name before it is compiled.
std::string nameProblem(const std::string& name) {
    if (name.empty()) return "the name is empty";
    if (name[0] < 'A' || name[0] > 'Z') return "the name \"" + name + "\" does not start with a capital letter";
    bool small = false;
    for (char c : name) {
        small = small || (c >= 'a' && c <= 'z');
        const bool letterOrDigit = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        if (!letterOrDigit) return "the name \"" + name + "\" holds a character other than a letter or a digit";
    }
    if (!small) return "the name \"" + name + "\" has no small letter";
    return "";
}

bool parseNumber(const std::string& digits, int& value) {
    if (digits.empty() || digits.size() > 6) return false;
    value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    return true;
}

void parseSource(const std::string& bytes, std::vector<Entry>& entries, Problems& problems) {
    size_t pos = 0;
    // A byte-order mark is tolerated in the source; the output never has one.
    if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) pos = 3;
    int lineNumber = 0;
    while (pos < bytes.size()) {
        ++lineNumber;
        size_t end = bytes.find('\n', pos);
        if (end == std::string::npos) end = bytes.size();
        std::string line = bytes.substr(pos, end - pos);
        pos = end + 1;
        // Sources edited on other systems may end lines with CR LF; any other
        // CR is part of the text and is refused below.
        if (!line.empty() && line.back() == '\r') line.pop_back();

        if (line.empty() || line[0] == '#') continue;

        const size_t tab = line.find('\t');
        const size_t nameEnd = tab == std::string::npos ? tab : line.find('\t', tab + 1);
        if (nameEnd == std::string::npos) {
            problems.at(lineNumber, "expected \"<number><TAB><name><TAB><text>\", found fewer than two TABs");
            continue;
        }
        int n = 0;
        if (!parseNumber(line.substr(0, tab), n)) {
            problems.at(lineNumber, "\"" + line.substr(0, tab) + "\" is not an entry number");
            continue;
        }
        if (n < firstEntry || n > lastEntry) {
            problems.at(lineNumber, "entry " + std::to_string(n) + " is outside 1.." +
                                        std::to_string(lastEntry));
            continue;
        }
        Entry& e = entries[size_t(n)];
        if (e.present) {
            problems.at(lineNumber, "entry " + std::to_string(n) + " appears again (first on line " +
                                        std::to_string(e.sourceLine) + ")");
            continue;
        }
        e.present = true;
        e.sourceLine = lineNumber;
        e.name = line.substr(tab + 1, nameEnd - tab - 1);
        e.text = line.substr(nameEnd + 1);
        const std::string badName = nameProblem(e.name);
        if (!badName.empty()) problems.at(lineNumber, "entry " + std::to_string(n) + ": " + badName);
        const std::string bad = textProblem(e.text);
        if (!bad.empty()) problems.at(lineNumber, "entry " + std::to_string(n) + ": " + bad);
    }
}

void checkEntries(const std::vector<Entry>& entries, Problems& problems) {
    std::string missing;
    int missingCount = 0;
    for (int n = firstEntry; n <= lastEntry; ++n) {
        if (entries[size_t(n)].present) continue;
        if (missingCount < 20) missing += (missing.empty() ? "" : ", ") + std::to_string(n);
        ++missingCount;
    }
    if (missingCount > 0) {
        if (missingCount > 20) missing += ", ...";
        problems.general(std::to_string(missingCount) + " entr" + (missingCount == 1 ? "y is" : "ies are") +
                         " missing: " + missing);
    }
    std::map<std::string, int> firstWithName;
    for (int n = firstEntry; n <= lastEntry; ++n) {
        const Entry& e = entries[size_t(n)];
        if (!e.present || e.name.empty()) continue;
        const auto [it, isNew] = firstWithName.emplace(e.name, n);
        if (!isNew) {
            problems.at(e.sourceLine, "entry " + std::to_string(n) + ": the name \"" + e.name +
                                          "\" is already the name of entry " + std::to_string(it->second) +
                                          " (line " + std::to_string(entries[size_t(it->second)].sourceLine) + ")");
        }
    }
    for (const auto& [a, b] : identicalPairs) {
        const Entry& ea = entries[size_t(a)];
        const Entry& eb = entries[size_t(b)];
        if (!ea.present || !eb.present) continue;  // already reported as missing
        if (ea.text != eb.text) {
            problems.at(eb.sourceLine, "entry " + std::to_string(b) + " must have exactly the text of entry " +
                                           std::to_string(a) + " (line " + std::to_string(ea.sourceLine) +
                                           "): \"" + eb.text + "\" differs from \"" + ea.text + "\"");
        }
    }
}

std::string buildOutput(const std::vector<Entry>& entries) {
    std::string out;
    for (int n = firstEntry; n <= lastEntry; ++n) {
        out += "#### " + std::to_string(n) + "\n";
        out += entries[size_t(n)].text + "\n";
        out += "\n";
    }
    return out;
}

// Every entry must have the same name in the other source.
void checkSameNames(const std::vector<Entry>& entries, const std::vector<Entry>& other,
                    const std::string& otherSource, Problems& problems) {
    for (int n = firstEntry; n <= lastEntry; ++n) {
        const Entry& e = entries[size_t(n)];
        const Entry& o = other[size_t(n)];
        if (!e.present || !o.present || e.name == o.name) continue;
        problems.at(e.sourceLine, "entry " + std::to_string(n) + " is named \"" + e.name + "\" here but \"" +
                                      o.name + "\" in " + otherSource + " (line " +
                                      std::to_string(o.sourceLine) + ")");
    }
}

std::string buildIds(const std::vector<Entry>& entries) {
    std::string out =
        "// Generated by gen_lang from the language sources under data/lang; edit\n"
        "// those, not this file.\n"
        "#pragma once\n"
        "\n"
        "// The language entries by name; the value is the entry's number, its\n"
        "// position in the language file.\n"
        "enum class Text : int {\n";
    for (int n = firstEntry; n <= lastEntry; ++n)
        out += "    " + entries[size_t(n)].name + " = " + std::to_string(n) + ",\n";
    out += "};\n";
    return out;
}

// Through the program's whole-file writer, so an interrupted build never
// leaves a short language file that the program would load silently.
bool writeAtomically(const std::filesystem::path& target, const std::string& bytes) {
    if (writeFileAtomically(target.string(), bytes)) return true;
    std::cerr << "gen_lang: cannot write " << target << "\n";
    return false;
}

// Reads and checks one source; false (with the problems told) when it is
// unusable.
bool readSource(const std::string& sourcePath, std::vector<Entry>& entries) {
    std::ifstream in(sourcePath, std::ios::binary);
    if (!in) {
        std::cerr << "gen_lang: cannot open " << sourcePath << "\n";
        return false;
    }
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        std::cerr << "gen_lang: cannot read " << sourcePath << "\n";
        return false;
    }
    entries.assign(size_t(lastEntry) + 1, Entry{});
    Problems problems{sourcePath};
    parseSource(bytes, entries, problems);
    checkEntries(entries, problems);
    if (problems.count > 0) {
        std::cerr << "gen_lang: " << sourcePath << ": " << problems.count << " problem(s); nothing written\n";
        return false;
    }
    return true;
}

// The header is rewritten only when its contents change, so that an edited
// text does not make every source that names an entry compile again.
int writeIds(const std::string& sourcePath, const std::string& otherPath, const std::filesystem::path& outputPath) {
    std::vector<Entry> entries, other;
    const bool sourceOk = readSource(sourcePath, entries);
    const bool otherOk = readSource(otherPath, other);
    if (!sourceOk || !otherOk) return 1;
    Problems problems{sourcePath};
    checkSameNames(entries, other, otherPath, problems);
    if (problems.count > 0) {
        std::cerr << "gen_lang: " << sourcePath << ": " << problems.count
                  << " name(s) differ from " << otherPath << "; nothing written\n";
        return 1;
    }
    const std::string ids = buildIds(entries);
    std::string existing;
    if (readWholeFile(outputPath.string(), existing) && existing == ids) return 0;
    return writeAtomically(outputPath, ids) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::string(argv[1]) == "--ids") return writeIds(argv[2], argv[3], argv[4]);
    if (argc != 3) {
        std::cerr << "usage: gen_lang <source.txt> <output lang.txt>\n"
                     "       gen_lang --ids <source.txt> <other source.txt> <output text_ids.h>\n";
        return 2;
    }
    std::vector<Entry> entries;
    if (!readSource(argv[1], entries)) return 1;
    return writeAtomically(argv[2], buildOutput(entries)) ? 0 : 1;
}
