#include "settings/preferences.h"

#include "base/shell.h"
#include "base/atomic_file.h"

#include <glib.h>
#include <climits>
#include <unistd.h>
#include <vector>

namespace {

enum class LineKind { Header, Comment, Key, Other };

// One remembered line. Header: `name` is the group. Comment: `name` is the
// text. Key: `name` and `value`. Other: `name` is the line as it was read, kept
// so that hand-written lines we do not understand survive a rewrite.
struct PrefLine {
    LineKind kind;
    std::string name;
    std::string value;
    std::string folded;  // case-folded `name` of headers and keys, for lookups
};

struct PreferencesState {
    bool open = false;
    std::string path;
    std::vector<PrefLine> lines;
    bool dirty = false;
    bool groupSelected = false;
    std::string groupFolded;
    std::string groupName;
    long lastWritten = -1;  // index of the line written last, -1 when none yet
};

PreferencesState prefs;

}  // namespace

PreferenceValues preferenceValues;

namespace {

const char utf8Bom[] = "\xEF\xBB\xBF";

// Group and key names match without regard to letter case. Names that are not
// valid UTF-8 (damaged files) still match by their ASCII letters.
std::string foldName(const std::string& s) {
    if (g_utf8_validate(s.data(), gssize(s.size()), nullptr)) {
        gchar* f = g_utf8_casefold(s.data(), gssize(s.size()));
        std::string r = f;
        g_free(f);
        return r;
    }
    std::string r = s;
    for (char& c : r) c = g_ascii_tolower(c);
    return r;
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string trimBlanks(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && isBlank(s[b])) ++b;
    while (e > b && isBlank(s[e - 1])) --e;
    return s.substr(b, e - b);
}

// A line break inside a written name, value or comment would split it into
// lines that read back as something else, so they are dropped.
std::string oneLine(const std::string& s) {
    std::string r;
    r.reserve(s.size());
    for (char c : s)
        if (c != '\r' && c != '\n') r += c;
    return r;
}

PrefLine makeLine(LineKind kind, const std::string& name, const std::string& value = "") {
    PrefLine l{kind, name, value, {}};
    if (kind == LineKind::Header || kind == LineKind::Key) l.folded = foldName(name);
    return l;
}

void parseLine(const std::string& raw) {
    size_t p = 0;
    while (p < raw.size() && isBlank(raw[p])) ++p;
    if (p == raw.size()) return;  // empty lines are not kept
    std::string rest = raw.substr(p);
    if (rest[0] == '[') {
        std::string t = trimBlanks(rest);
        if (t.size() >= 2 && t.back() == ']') {
            prefs.lines.push_back(makeLine(LineKind::Header, t.substr(1, t.size() - 2)));
            return;
        }
    }
    if (rest[0] == ';') {
        size_t start = (rest.size() > 1 && rest[1] == ' ') ? 2 : 1;
        prefs.lines.push_back(makeLine(LineKind::Comment, rest.substr(start)));
        return;
    }
    size_t eq = rest.find('=');
    if (eq != std::string::npos) {
        std::string key = trimBlanks(rest.substr(0, eq));
        size_t v = eq + 1;
        while (v < rest.size() && isBlank(rest[v])) ++v;
        prefs.lines.push_back(makeLine(LineKind::Key, key, rest.substr(v)));
        return;
    }
    prefs.lines.push_back(makeLine(LineKind::Other, raw));
}

void parseText(const std::string& text) {
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c != '\n' && c != '\r') continue;
        parseLine(text.substr(start, i - start));
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < text.size()) parseLine(text.substr(start));
}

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

void resetState() { prefs = PreferencesState{}; }

// Index of the selected group's header; -1 stands for the lines before the
// first header (used when no group is selected); -2 when the group is missing.
long findGroup() {
    if (!prefs.groupSelected) return -1;
    for (size_t i = 0; i < prefs.lines.size(); ++i)
        if (prefs.lines[i].kind == LineKind::Header && prefs.lines[i].folded == prefs.groupFolded)
            return long(i);
    return -2;
}

// One past the last line of the group whose header is at `header`.
size_t groupEnd(long header) {
    for (size_t i = size_t(header + 1); i < prefs.lines.size(); ++i)
        if (prefs.lines[i].kind == LineKind::Header) return i;
    return prefs.lines.size();
}

const PrefLine* findKey(const std::string& key) {
    if (!prefs.open) return nullptr;
    long header = findGroup();
    if (header == -2) return nullptr;
    std::string folded = foldName(key);
    size_t end = groupEnd(header);
    for (size_t i = size_t(header + 1); i < end; ++i)
        if (prefs.lines[i].kind == LineKind::Key && prefs.lines[i].folded == folded) return &prefs.lines[i];
    return nullptr;
}

void insertLine(size_t at, PrefLine line) {
    prefs.lines.insert(prefs.lines.begin() + long(at), std::move(line));
    prefs.lastWritten = long(at);
    prefs.dirty = true;
}

// The selected group's header, appended at the end of the file when the
// group does not exist yet.
long groupForWriting() {
    long header = findGroup();
    if (header == -2) {
        insertLine(prefs.lines.size(), makeLine(LineKind::Header, oneLine(prefs.groupName)));
        header = long(prefs.lines.size() - 1);
    }
    return header;
}

void writeValue(const std::string& key, const std::string& value) {
    if (!prefs.open) return;
    long header = groupForWriting();
    std::string cleanKey = oneLine(key);
    std::string folded = foldName(cleanKey);
    size_t end = groupEnd(header);
    for (size_t i = size_t(header + 1); i < end; ++i) {
        PrefLine& l = prefs.lines[i];
        if (l.kind == LineKind::Key && l.folded == folded) {
            l.value = oneLine(value);
            prefs.lastWritten = long(i);
            prefs.dirty = true;
            return;
        }
    }
    insertLine(end, makeLine(LineKind::Key, cleanKey, oneLine(value)));
}

std::string serialise() {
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
    const unsigned long long limit = negative ? (unsigned long long)LLONG_MAX + 1 : (unsigned long long)LLONG_MAX;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
        unsigned d = unsigned(s[i] - '0');
        if (magnitude > (limit - d) / 10) {
            magnitude = limit;
            break;
        }
        magnitude = magnitude * 10 + d;
    }
    if (!negative) return (long long)magnitude;
    return magnitude == (unsigned long long)LLONG_MAX + 1 ? LLONG_MIN : -(long long)magnitude;
}

int clampToInt(long long v) {
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return int(v);
}

bool folderWritable(const std::string& path) {
    size_t slash = path.rfind('/');
    std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    return isFolder(folder) && ::access(folder.c_str(), W_OK) == 0 && !isFolder(path);
}

std::string withSlash(std::string folder) {
    // An empty value must stay empty: it names no folder at all.
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

void clearRecentKeys() {
    for (const char* key : {"Rescent1", "Rescent2", "Rescent3", "Rescent4", "Rescent5", "Rescent_sist"})
        writeText(key, "");
}

}  // namespace

bool openPreferences(const std::string& path) {
    if (prefs.open) closePreferences();
    std::string file = resolvePath(path);
    std::string bytes;
    if (!readWholeFile(file, bytes)) return false;
    resetState();
    if (bytes.compare(0, 3, utf8Bom) == 0) parseText(bytes.substr(3));
    else parseText(latin1ToUtf8(bytes));
    prefs.open = true;
    prefs.path = file;
    return true;
}

bool createPreferences(const std::string& path) {
    if (prefs.open) closePreferences();
    std::string file = resolvePath(path);
    if (!folderWritable(file)) return false;
    resetState();
    prefs.open = true;
    prefs.path = file;
    prefs.dirty = true;  // a created file exists after closing even when left empty
    return true;
}

void selectGroup(const std::string& name) {
    prefs.groupSelected = true;
    prefs.groupName = name;
    prefs.groupFolded = foldName(oneLine(name));
}

long long readInteger(const std::string& key, long long defaultValue) {
    const PrefLine* l = findKey(key);
    return l ? parseInteger(l->value) : defaultValue;
}

std::string readText(const std::string& key, const std::string& defaultValue) {
    const PrefLine* l = findKey(key);
    return l ? trimBlanks(l->value) : defaultValue;
}

void writeInteger(const std::string& key, long long value) { writeValue(key, std::to_string(value)); }

void writeText(const std::string& key, const std::string& value) { writeValue(key, value); }

void writeComment(const std::string& text) {
    if (!prefs.open) return;
    long header = groupForWriting();
    size_t at = prefs.lastWritten >= 0 ? size_t(prefs.lastWritten + 1) : groupEnd(header);
    insertLine(at, makeLine(LineKind::Comment, oneLine(text)));
}

bool closePreferences() {
    if (!prefs.open) return true;
    bool ok = true;
    if (prefs.dirty) ok = writeFileAtomically(prefs.path, serialise());
    resetState();
    return ok;
}

bool preferencesOpen() { return prefs.open; }

bool writeFirstRunPreferences(const std::string& projectsFolder, const std::string& finishedFolder,
                              const std::function<void(std::string& name, int& size)>& chooseFont) {
    if (!createPreferences()) return false;
    const std::string rule = "########################################";

    writeComment("Einstellungen Vorquill");
    writeComment("");
    writeComment(rule);
    writeComment("########  Fenster   ####################");

    selectGroup("Fenster Main");
    writeComment("Position Hauptfenster");
    writeInteger("Anfang_x", 0);
    writeInteger("Anfang_y", 0);
    writeInteger("Position", 1);
    writeComment("Farben Grid");
    writeInteger("Grid_Rot", 0);
    writeInteger("Grid_Gruen", 0);
    writeInteger("Grid_Blau", 255);
    writeComment("Mausposition Grid oder absolut");
    writeInteger("Mausposition", 1);
    writeComment("");

    auto toolWindow = [](const char* group) {
        selectGroup(group);
        writeInteger("Anfang_x", 100);
        writeInteger("Anfang_y", 100);
        writeInteger("Position", 1);
    };
    toolWindow("Fenster Alle Objekte");

    toolWindow("Fenster Linien");
    writeInteger("Grid", 10);
    writeInteger("Freihand", 0);
    writeInteger("Punktierung", 0);
    writeText("Punktart", "PunktPunkt");

    toolWindow("Fenster Rechteck");
    writeInteger("Grid", 10);
    writeInteger("Punktierung", 0);
    writeText("Punktart", "PunktPunkt");

    toolWindow("Fenster Text");
    writeInteger("Grid", 5);
    writeText("Richtung", "horizontal");
    std::string fontName = "Arial";
    int fontSize = 10;
    chooseFont(fontName, fontSize);
    writeInteger("Schriftgroesse", fontSize);
    writeText("Schriftart", fontName);
    writeComment("");
    writeComment(rule);

    selectGroup("Projekt");
    writeInteger("Letztes Projekt laden", 1);
    writeInteger("Speichern fragen", 1);
    writeComment("");
    for (const char* key : {"Rescent1", "Rescent2", "Rescent3", "Rescent4", "Rescent5", "Rescent_sist"})
        writeText(key, "");
    writeComment("");
    writeText("Pfad_Projekt", projectsFolder);
    writeText("Pfad_Projekt_fertig", finishedFolder);
    writeInteger("Pfad_relativ", 1);
    writeComment("");
    writeText("Ausgabeformat", "bmp");
    writeComment("");
    writeComment(rule);

    selectGroup("Zeichner");
    writeText("Zeichner1", "Kein Eintrag");

    preferenceValues.mainWindowX = 0;
    preferenceValues.mainWindowY = 0;
    preferenceValues.mouseInGridUnits = 1;
    preferenceValues.askBeforeSave = 1;
    return closePreferences();
}

void readStartupPreferences() {
    selectGroup("Fenster Main");
    if (readInteger("Position", 0) == 1) {
        preferenceValues.mainWindowX = clampToInt(readInteger("Anfang_x", 0));
        preferenceValues.mainWindowY = clampToInt(readInteger("Anfang_y", 0));
    } else {
        preferenceValues.mainWindowX = 0;
        preferenceValues.mainWindowY = 0;
    }
    preferenceValues.mouseInGridUnits = clampToInt(readInteger("Mausposition", 1));

    selectGroup("Projekt");
    preferenceValues.askBeforeSave = clampToInt(readInteger("Speichern fragen", 1));
    const std::string absoluteProjects = shell.programFolder + "Projects/";
    const std::string absoluteFinished = shell.programFolder + "Finished_Projects/";

    if (readInteger("Pfad_relativ", 0) == 0) {
        // Stored folders may be relative to the working directory.
        shell.projectsFolder = withSlash(readText("Pfad_Projekt", "Projects/"));
        shell.finishedFolder = withSlash(readText("Pfad_Projekt_fertig", "Finished_Projects/"));
        if (!isFolder(shell.projectsFolder)) {
            writeInteger("Pfad_relativ", 1);
            shell.projectsFolder = absoluteProjects;
            shell.finishedFolder = absoluteFinished;
            writeText("Pfad_Projekt", shell.projectsFolder);
            writeText("Pfad_Projekt_fertig", shell.finishedFolder);
            clearRecentKeys();
        }
        return;
    }

    // A moved or copied program folder: the stored absolute folders and the
    // recent projects under them no longer apply.
    shell.projectsFolder = absoluteProjects;
    shell.finishedFolder = absoluteFinished;
    if (readText("Pfad_Projekt", "") != shell.projectsFolder) {
        writeText("Pfad_Projekt", shell.projectsFolder);
        clearRecentKeys();
    }
    if (readText("Pfad_Projekt_fertig", "") != shell.finishedFolder) {
        writeText("Pfad_Projekt_fertig", shell.finishedFolder);
        clearRecentKeys();
    }
}
