/*
 * Reads a preferences file of bracketed group headers, ';' comments and key = value lines into a
 * vector of remembered lines, and writes the whole file back on close when anything changed. A
 * PreferencesFile record holds the lines, the selected group and lastWritten, the index that
 * places the next comment after the latest write. Callers open or create a record, select a group,
 * read and write keys compared by case-folded name, then close it. A record that is not open reads
 * every key as its default and writes nothing. The first-run writer and the start-up reader at the
 * end work through these same calls.
 */
#include "settings/preferences.h"

#include "base/casefold.h"
#include "base/resets.h"
#include "base/shell.h"
#include "base/strings.h"
#include "base/atomic_file.h"
#include "settings/pref_keys.h"

#include <glib.h>
#include <climits>
#include <cstdlib>
#include <unistd.h>
#include <vector>

namespace {

using LineKind = PreferencesLineKind;
using PrefLine = PreferencesLine;

}  // namespace

// Set in this file only by writeFirstRunPreferences and readStartupPreferences, and put back to
// the struct's defaults by the reset registered below.
PreferenceValues preferenceValues;

namespace {
void resetPreferenceValues() { preferenceValues = PreferenceValues{}; }
[[maybe_unused]] const bool preferencesResetRegistered = registerReset("preferences", resetPreferenceValues);
}  // namespace

namespace {

// A file that starts with these three bytes is read as UTF-8 and any other as ISO-8859-1;
// serialise always writes them first.
const char utf8Bom[] = "\xEF\xBB\xBF";

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Strips spaces and tabs only, from both ends, so a stray carriage return or other white space
// stays; an all-blank string gives an empty one.
std::string trimBlanks(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && isBlank(s[b])) ++b;
    while (e > b && isBlank(s[e - 1])) --e;
    return s.substr(b, e - b);
}

// Only headers and keys get a folded name, because findGroup and findKey compare just those kinds;
// comments and Other lines leave `folded` empty.
PrefLine makeLine(LineKind kind, const std::string& name, const std::string& value = "") {
    PrefLine l{kind, name, value, {}};
    if (kind == LineKind::Header || kind == LineKind::Key) l.folded = foldCase(name);
    return l;
}

// Classifies one line and appends it, trying header, comment, key and Other in that order; leading
// spaces and tabs are ignored for the classification.
void parseLine(std::vector<PrefLine>& lines, const std::string& raw) {
    size_t p = 0;
    while (p < raw.size() && isBlank(raw[p])) ++p;
    if (p == raw.size()) return;  // empty lines are not kept
    std::string rest = raw.substr(p);
    if (rest[0] == '[') {
        std::string t = trimBlanks(rest);
        // A '[' line is a header only when, after trimming, it ends with ']': "[Window] " gives
        // group "Window", while "[Window" falls through and, holding no '=', is kept as Other.
        if (t.size() >= 2 && t.back() == ']') {
            lines.push_back(makeLine(LineKind::Header, t.substr(1, t.size() - 2)));
            return;
        }
    }
    if (rest[0] == ';') {
        // One space after ';' is dropped because serialise writes "; " back: ";x" and "; x" both
        // read as comment "x" and come back as "; x".
        size_t start = (rest.size() > 1 && rest[1] == ' ') ? 2 : 1;
        lines.push_back(makeLine(LineKind::Comment, rest.substr(start)));
        return;
    }
    // The first '=' splits the line: "width = 10 = x" gives key "width" and value "10 = x". Blanks
    // before the value are skipped here; blanks after it stay and are trimmed only by readText.
    size_t eq = rest.find('=');
    if (eq != std::string::npos) {
        std::string key = trimBlanks(rest.substr(0, eq));
        size_t v = eq + 1;
        while (v < rest.size() && isBlank(rest[v])) ++v;
        lines.push_back(makeLine(LineKind::Key, key, rest.substr(v)));
        return;
    }
    // Other keeps `raw` with its leading blanks, so the line is written back exactly as it was
    // read.
    lines.push_back(makeLine(LineKind::Other, raw));
}

// Splits on LF, CR or the pair CR LF counted as one break, so any of these line ends reads alike;
// a last line without a break is still parsed.
void parseText(std::vector<PrefLine>& lines, const std::string& text) {
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c != '\n' && c != '\r') continue;
        parseLine(lines, text.substr(start, i - start));
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < text.size()) parseLine(lines, text.substr(start));
}

// Converts each byte as an ISO-8859-1 character to UTF-8 with GLib's g_convert; when the
// conversion returns nothing the bytes are used unchanged.
std::string latin1ToUtf8(const std::string& bytes) {
    gsize written = 0;
    gchar* out = g_convert(bytes.data(), gssize(bytes.size()), "UTF-8", "ISO-8859-1", nullptr,
                           &written, nullptr);
    if (!out) return bytes;
    std::string r(out, written);
    g_free(out);
    return r;
}

std::string resolvePath(const std::string& path) { return path.empty() ? shell.preferencesFile : path; }

// Index of the selected group's header; -1 stands for the lines before the
// first header (used when no group is selected); -2 when the group is missing.
long findGroup(const PreferencesFile& prefs) {
    // With no group selected the search area is everything before the first header, which findKey
    // and writeValue reach through header -1.
    if (!prefs.groupSelected) return -1;
    for (size_t i = 0; i < prefs.lines.size(); ++i)
        if (prefs.lines[i].kind == LineKind::Header && prefs.lines[i].folded == prefs.groupFolded)
            return long(i);
    return -2;
}

// One past the last line of the group whose header is at `header`.
size_t groupEnd(const PreferencesFile& prefs, long header) {
    for (size_t i = size_t(header + 1); i < prefs.lines.size(); ++i)
        if (prefs.lines[i].kind == LineKind::Header) return i;
    return prefs.lines.size();
}

const PrefLine* findKey(const PreferencesFile& prefs, const std::string& key) {
    if (!prefs.open) return nullptr;
    long header = findGroup(prefs);
    // A selected group that the file lacks reads every key as missing rather than falling back to
    // the ungrouped lines.
    if (header == -2) return nullptr;
    std::string folded = foldCase(key);
    size_t end = groupEnd(prefs, header);
    // Keys compare case-folded; with duplicate keys in one group the first wins, and writeValue
    // updates that same first line.
    for (size_t i = size_t(header + 1); i < end; ++i)
        if (prefs.lines[i].kind == LineKind::Key && prefs.lines[i].folded == folded) return &prefs.lines[i];
    return nullptr;
}

// Every insertion records its index in lastWritten and marks the record dirty, so closePreferences
// writes the file back.
void insertLine(PreferencesFile& prefs, size_t at, PrefLine line) {
    prefs.lines.insert(prefs.lines.begin() + long(at), std::move(line));
    prefs.lastWritten = long(at);
    prefs.dirty = true;
}

// The selected group's header, appended at the end of the file when the
// group does not exist yet.
long groupForWriting(PreferencesFile& prefs) {
    long header = findGroup(prefs);
    if (header == -2) {
        // The new header goes through singleLine, as groupFolded did in selectGroup, so the next
        // findGroup finds it.
        insertLine(prefs, prefs.lines.size(), makeLine(LineKind::Header, singleLine(prefs.groupName)));
        header = long(prefs.lines.size() - 1);
    }
    return header;
}

// An existing key in the selected group keeps its place and spelling and only gets a new value; a
// new key goes after the group's last line, before the next header, or before the first header
// when no group is selected.
void writeValue(PreferencesFile& prefs, const std::string& key, const std::string& value) {
    if (!prefs.open) return;
    long header = groupForWriting(prefs);
    std::string cleanKey = singleLine(key);
    std::string folded = foldCase(cleanKey);
    size_t end = groupEnd(prefs, header);
    for (size_t i = size_t(header + 1); i < end; ++i) {
        PrefLine& l = prefs.lines[i];
        if (l.kind == LineKind::Key && l.folded == folded) {
            l.value = singleLine(value);
            prefs.lastWritten = long(i);
            prefs.dirty = true;
            return;
        }
    }
    insertLine(prefs, end, makeLine(LineKind::Key, cleanKey, singleLine(value)));
}

std::string serialise(const PreferencesFile& prefs) {
    // The line break after the mark makes the first parsed line empty, which parseLine drops, so
    // reading back loses nothing. Keys are rebuilt as "name = value" whatever spacing they were
    // read with.
    std::string out = std::string(utf8Bom) + "\n";
    for (const PrefLine& l : prefs.lines) {
        switch (l.kind) {
        case LineKind::Header: out += "[" + l.name + "]"; break;
        case LineKind::Comment: out += "; " + l.name; break;
        case LineKind::Key: out += l.name + " = " + l.value; break;
        case LineKind::Other: out += l.name; break;
        }
        out += '\n';
    }
    return out;
}

// Decimal with leading white space and an optional sign, up to the first
// other character; anything else reads as 0. Huge numbers are clamped.
long long parseInteger(const std::string& s) {
    size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || (s[i] >= '\t' && s[i] <= '\r'))) ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    unsigned long long magnitude = 0;
    // Only a negative number may reach LLONG_MAX + 1, so "-9223372036854775808" gives LLONG_MIN
    // while the same digits without the sign clamp to LLONG_MAX.
    const unsigned long long limit = negative ? (unsigned long long)LLONG_MAX + 1 : (unsigned long long)LLONG_MAX;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
        unsigned d = unsigned(s[i] - '0');
        // Checks before multiplying that magnitude * 10 + d stays within limit; a digit that would
        // pass it sets the clamped limit and stops, ignoring the remaining digits.
        if (magnitude > (limit - d) / 10) {
            magnitude = limit;
            break;
        }
        magnitude = magnitude * 10 + d;
    }
    if (!negative) return (long long)magnitude;
    // LLONG_MAX + 1 has no positive long long form, so that one magnitude maps straight to
    // LLONG_MIN instead of being negated.
    return magnitude == (unsigned long long)LLONG_MAX + 1 ? LLONG_MIN : -(long long)magnitude;
}

int clampToInt(long long v) {
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return int(v);
}

// A file counts as creatable when its folder ("." for a bare name) exists and passes access(W_OK),
// and the path is not itself a folder; an existing file there is replaced on close.
bool folderWritable(const std::string& path) {
    const std::string folder = folderOf(path).empty() ? std::string(".") : folderOf(path);
    return isFolder(folder) && ::access(folder.c_str(), W_OK) == 0 && !isFolder(path);
}

// Writes empty texts to recent keys 1 to pref::recent.count and to recentLast; the keys stay in
// the file with empty values.
void clearRecentKeys(PreferencesFile& file) {
    for (int n = 1; n <= pref::recent.count; ++n) writePrefText(file, pref::recent, "", n);
    writePrefText(file, pref::recentLast, "");
}

}  // namespace

// An open record is closed first, so its pending writes reach its own file before the record is
// reused.
bool openPreferences(PreferencesFile& prefs, const std::string& path) {
    if (prefs.open) closePreferences(prefs);
    std::string file = resolvePath(path);
    std::string bytes;
    // On a read failure nothing is parsed and the record stays closed.
    if (!readWholeFile(file, bytes)) return false;
    prefs = PreferencesFile{};
    if (bytes.compare(0, 3, utf8Bom) == 0) parseText(prefs.lines, bytes.substr(3));
    else parseText(prefs.lines, latin1ToUtf8(bytes));
    prefs.open = true;
    prefs.path = file;
    return true;
}

// Nothing is read: the record starts without lines even when a file already exists at the path.
bool createPreferences(PreferencesFile& prefs, const std::string& path) {
    if (prefs.open) closePreferences(prefs);
    std::string file = resolvePath(path);
    if (!folderWritable(file)) return false;
    prefs = PreferencesFile{};
    prefs.open = true;
    prefs.path = file;
    prefs.dirty = true;  // a created file exists after closing even when left empty
    return true;
}

// Works on a closed record too, but open, create and close reset the selection. Lookups compare
// the folded single-line form of the name against each header's folded name.
void selectGroup(PreferencesFile& prefs, const std::string& name) {
    prefs.groupSelected = true;
    prefs.groupName = name;
    prefs.groupFolded = foldCase(singleLine(name));
}

long long readInteger(const PreferencesFile& prefs, const std::string& key, long long defaultValue) {
    const PrefLine* l = findKey(prefs, key);
    // A missing key, missing group or closed record gives defaultValue; a present key whose text
    // is no number reads as 0, not as the default.
    return l ? parseInteger(l->value) : defaultValue;
}

std::string readText(const PreferencesFile& prefs, const std::string& key, const std::string& defaultValue) {
    const PrefLine* l = findKey(prefs, key);
    // An empty stored value gives an empty string, not defaultValue.
    return l ? trimBlanks(l->value) : defaultValue;
}

void writeInteger(PreferencesFile& prefs, const std::string& key, long long value) {
    writeValue(prefs, key, std::to_string(value));
}

void writeText(PreferencesFile& prefs, const std::string& key, const std::string& value) {
    writeValue(prefs, key, value);
}

// Each insertion moves lastWritten to the new line, so a run of comments after a key keeps its
// written order. Before any write since opening, the comment goes to the end of the selected
// group, which is created when missing.
void writeComment(PreferencesFile& prefs, const std::string& text) {
    if (!prefs.open) return;
    long header = groupForWriting(prefs);
    size_t at = prefs.lastWritten >= 0 ? size_t(prefs.lastWritten + 1) : groupEnd(prefs, header);
    insertLine(prefs, at, makeLine(LineKind::Comment, singleLine(text)));
}

bool closePreferences(PreferencesFile& prefs) {
    if (!prefs.open) return true;
    bool ok = true;
    if (prefs.dirty) ok = writeFileAtomically(prefs.path, serialise(prefs));
    // The record is reset even when the write failed; only the result tells the caller.
    prefs = PreferencesFile{};
    return ok;
}

namespace {

long long firstRunNumber(const PrefKey& row) { return std::strtoll(row.firstRun, nullptr, 10); }

// Each LF-separated piece becomes its own comment in the row's group, including an empty piece
// after a trailing break; a null text writes nothing.
void writeComments(PreferencesFile& file, const PrefKey& row, const char* lines) {
    if (!lines) return;
    selectGroup(file, row.group);
    const std::string text = lines;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        writeComment(file, text.substr(start, end - start));
    writeComment(file, text.substr(start));
}

}  // namespace

// Writes the opening comments ungrouped, then walks the key table in order: each row with a source
// gets its comments before, its values and its comments after.
bool writeFirstRunPreferences(const std::string& projectsFolder, const std::string& finishedFolder,
                              const std::function<void(std::string& name, int& size)>& chooseFont) {
    PreferencesFile file;
    if (!createPreferences(file)) return false;

    for (const char* line : {"Einstellungen Vorquill", "", pref::rule, "########  Fenster   ####################"})
        writeComment(file, line);

    // The font is asked for where the text window's keys are written, with
    // what a reader takes for a missing font as the preset.
    std::string fontName = pref::textFontName.fallback;
    int fontSize = clampToInt(std::strtoll(pref::textFontSize.fallback, nullptr, 10));
    bool fontAsked = false;
    auto askFont = [&] {
        // chooseFont is called at most once, at the first font row met, and every font row writes
        // the name and size it left.
        if (!fontAsked) chooseFont(fontName, fontSize);
        fontAsked = true;
    };
    for (const PrefKey* row : prefKeyTable()) {
        if (row->source == FirstRunSource::None) continue;
        writeComments(file, *row, row->commentsBefore);
        // Count 0 writes one unnumbered key (n = 0); count 3 writes n = 1, 2 and 3.
        for (int n = row->count > 0 ? 1 : 0; n <= row->count; ++n) {
            switch (row->source) {
            case FirstRunSource::None: break;
            case FirstRunSource::Value:
                if (row->type == PrefType::Integer) writePref(file, *row, firstRunNumber(*row), n);
                else writePrefText(file, *row, row->firstRun, n);
                break;
            case FirstRunSource::ProjectsFolder: writePrefText(file, *row, projectsFolder, n); break;
            case FirstRunSource::FinishedFolder: writePrefText(file, *row, finishedFolder, n); break;
            case FirstRunSource::FontName: askFont(); writePrefText(file, *row, fontName, n); break;
            case FirstRunSource::FontSize: askFont(); writePref(file, *row, fontSize, n); break;
            }
        }
        writeComments(file, *row, row->commentsAfter);
    }

    // These mirror the first-run values just written and are set before closing, whatever closing
    // returns.
    preferenceValues.mainWindowX = clampToInt(firstRunNumber(pref::mainX));
    preferenceValues.mainWindowY = clampToInt(firstRunNumber(pref::mainY));
    preferenceValues.mouseInGridUnits = clampToInt(firstRunNumber(pref::mouseInGridUnits));
    preferenceValues.askBeforeSave = clampToInt(firstRunNumber(pref::askBeforeSave));
    return closePreferences(file);
}

void readStartupPreferences(PreferencesFile& file) {
    const StoredPlace main = loadWindowPlace(file, WindowPlace::Main);
    preferenceValues.mainWindowX = clampToInt(main.x);
    preferenceValues.mainWindowY = clampToInt(main.y);
    preferenceValues.mouseInGridUnits = clampToInt(readPref(file, pref::mouseInGridUnits));
    preferenceValues.askBeforeSave = clampToInt(readPref(file, pref::askBeforeSave));
    const std::string absoluteProjects = shell.programFolder + "Projects/";
    const std::string absoluteFinished = shell.programFolder + "Finished_Projects/";

    // 0 means the stored folders are used as they stand; any other value means the program
    // folder's Projects/ and Finished_Projects/.
    if (readPref(file, pref::relativePaths) == 0) {
        // Stored folders may be relative to the working directory.
        const std::string projects = withTrailingSlash(readPrefText(file, pref::projectsFolderAtStart));
        const std::string finished = withTrailingSlash(readPrefText(file, pref::finishedFolderAtStart));
        // Only the projects folder is tested; the finished folder is taken as stored.
        if (isFolder(projects)) {
            setWorkFolders(projects, finished);
            return;
        }
        // The stored folder is gone: the file switches to program-relative folders, the folders
        // setWorkFolders settled are written, and the recent projects pointing into the old folder
        // are cleared.
        writePref(file, pref::relativePaths, 1);
        setWorkFolders(absoluteProjects, absoluteFinished);
        writePrefText(file, pref::projectsFolder, shell.projectsFolder);
        writePrefText(file, pref::finishedFolder, shell.finishedFolder);
        clearRecentKeys(file);
        return;
    }

    // A moved or copied program folder: the stored absolute folders and the
    // recent projects under them no longer apply.
    setWorkFolders(absoluteProjects, absoluteFinished);
    // Each stored folder that differs from the settled one is rewritten and the recent list
    // cleared, which happens twice when both differ.
    if (readPrefText(file, pref::projectsFolder) != shell.projectsFolder) {
        writePrefText(file, pref::projectsFolder, shell.projectsFolder);
        clearRecentKeys(file);
    }
    if (readPrefText(file, pref::finishedFolder) != shell.finishedFolder) {
        writePrefText(file, pref::finishedFolder, shell.finishedFolder);
        clearRecentKeys(file);
    }
}
