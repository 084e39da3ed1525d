// The project file: a header line, the seven fields of the project record and
// thirteen lines per drawing element, every line ended by one LF. Projects,
// undo snapshots and (for the element blocks alone) the page clipboard file
// all share it.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/atomic_file.h"
#include "base/messages.h"
#include "base/byte_check.h"
#include "model/model.h"

inline constexpr std::string_view projectFileHeader = "Vorquill2.01";

// Lenient reading of a number line: leading spaces and tabs skipped, an
// optional sign, then "$" hexadecimal, "%" binary or decimal digits up to the
// first character that does not belong. No digits give 0; larger values wrap
// to signed 32 bits.
int32_t numberFromLine(std::string_view text);

// Walks the lines of a buffer held by the caller. LF, CR, CR LF and NUL end a
// line; the last line needs no end. Past the end every line reads as "".
struct LineReader {
    const char* pos;
    const char* end;

    explicit LineReader(std::string_view bytes) : pos(bytes.data()), end(bytes.data() + bytes.size()) {}
    bool atEnd() const { return pos >= end; }
    std::string_view nextLine() {
        const char* start = pos;
        const char* p = pos;
        while (p < end && *p != '\n' && *p != '\r' && *p != '\0') ++p;
        std::string_view line(start, size_t(p - start));
        if (p < end) {
            if (*p == '\r' && p + 1 < end && p[1] == '\n') ++p;
            ++p;
        }
        pos = p;
        return line;
    }
    void skipLines(int n) {
        for (int i = 0; i < n; ++i) nextLine();
    }
};

// Appends the thirteen lines of one element. Text values lose any CR, LF or
// NUL, which would otherwise end the line early and shift every later field.
void writeElementBlock(std::string& out, const DrawingElement& element);
// The longest text field an element keeps when read. A page of 881 pixels
// never shows more than a few hundred characters in a line, and laying out a
// text costs about a hundred times its length in memory: a damaged or
// hostile file with a text of megabytes would exhaust the memory instead.
inline constexpr size_t maxTextBytes = 4096;

// The longest header fields a project keeps when read: its name and drafter,
// and the short fields (the page, the page count and the two dates, a few
// characters each when written by this program). Each is shown in the title
// bar, the open-projects list or the properties window and drawn into every
// exported sheet's title block: a damaged or hostile file with a name of
// megabytes would cost memory and time out of all proportion there. The
// path, replaced when a project is opened, is kept to the longest path the
// system opens, for the snapshots that keep it as written.
inline constexpr size_t maxNameBytes = 256;
inline constexpr size_t maxShortFieldBytes = 32;
inline constexpr size_t maxPathBytes = 4096;

// Reads the thirteen lines of one element; lines missing at the end of the
// buffer give "" and 0. A text field longer than maxTextBytes is cut to it
// (at a character's start); true when one was.
bool readElementBlock(LineReader& lines, DrawingElement& element);
// Tells that `count` texts were cut while reading (nothing when 0).
void tellCutTexts(size_t count);

// What reading a project cut to the limits above: element texts, and header
// fields (name, drafter, path, page, page count, dates).
struct ReadCuts {
    size_t texts = 0;
    size_t headerFields = 0;
};
// Tells both kinds, each in the words of its own (nothing for none).
void tellCuts(const ReadCuts& cuts);

// Writes the project file atomically (the target is either the old file or the
// complete new one) and forces it to disk before it replaces the old one.
// False when it cannot be written; the caller tells the user which file.
bool writeProjectFile(const std::string& path, const ProjectRecord& record, const ElementList& list,
                      FileStamp* written = nullptr);

// Writes an undo snapshot: atomic like a project (temporary file renamed over
// the target) but not forced to disk, since every edit writes one. `check`,
// when given, receives the check of the bytes written, taken while they are
// handed to the file: crash recovery offers the file after an unexpected end
// only when it still has them.
bool writeSnapshotFile(const std::string& path, const ProjectRecord& record, const ElementList& list,
                       ByteCheck* check = nullptr);

// The bytes of a file held in memory: opening a project checks and then loads
// the same bytes, so the file is read only once.
struct ProjectBytes {
    std::unique_ptr<char[]> data;
    size_t size = 0;
    FileStamp stamp;  // of the file as it was read
    std::string_view view() const { return {data.get(), size}; }
};
// False when the path is no regular file or cannot be read (a named pipe is
// refused, never waited on).
bool loadProjectBytes(const std::string& path, ProjectBytes& out);

enum class ProjectCheck {
    Accepted,
    Rejected,    // wrong header or unknown library; `rejection` says why
    Unreadable,  // the file cannot be opened or read
};

// The check made before a project is opened: the exact header line, and the
// library of every symbol element against `libraryNames` (the catalogue's
// Libraries table, readLibraryNames()). It shows nothing: a rejection comes
// back with the notice its caller shows (title and text) in `rejection`.
ProjectCheck checkProjectFile(const std::string& path, const std::vector<std::string>& libraryNames,
                              ReportText& rejection);
// The same check on bytes already read (never Unreadable). A symbol whose
// name or library could not be a folder of the library (isPlainName) is
// rejected too, the notice naming it and its page.
ProjectCheck checkProjectBytes(std::string_view bytes, const std::vector<std::string>& libraryNames,
                               ReportText& rejection);
// The element part of that check, for element blocks without the header (the
// page clipboard file).
ProjectCheck checkElementBytes(std::string_view bytes, const std::vector<std::string>& libraryNames,
                               ReportText& rejection);

// Loads a checked project: the record from the file with `path` set to the
// path opened and `openedDate` to today; the list replaced by the file's
// elements in file order. False, with record and list untouched, when the
// file cannot be read.
bool readProjectFile(const std::string& path, ProjectRecord& record, ElementList& list, ReadCuts* cuts = nullptr);
// The loading pass on bytes already read from `path`; answers what was cut
// to the limits above.
ReadCuts readProjectBytes(std::string_view bytes, const std::string& path, ProjectRecord& record, ElementList& list);

// Loads an undo snapshot as stored (path and opened date from the file, no
// checks; fields longer than the limits above are cut as when opening). False when the file cannot be read: nothing is changed then, and
// the caller decides what follows (undo switches itself off). `check`, when
// given, receives the check of the bytes read.
bool readSnapshotFile(const std::string& path, ProjectRecord& record, ElementList& list, ByteCheck* check = nullptr);
