#include "project/projectfile.h"

#include "base/messages.h"
#include "base/shell.h"
#include "base/strings.h"
#include "base/atomic_file.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <memory>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

int32_t numberFromLine(std::string_view s) {
    size_t i = 0;
    const size_t n = s.size();
    while (i < n && (s[i] == ' ' || s[i] == '\t')) ++i;
    bool negative = false;
    if (i < n && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    // Unsigned arithmetic wraps by definition, so any run of digits is safe.
    uint32_t v = 0;
    if (i < n && s[i] == '$') {
        for (++i; i < n; ++i) {
            const char c = s[i];
            uint32_t d;
            if (c >= '0' && c <= '9') d = uint32_t(c - '0');
            else if (c >= 'a' && c <= 'f') d = uint32_t(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F') d = uint32_t(c - 'A' + 10);
            else break;
            v = v * 16u + d;
        }
    } else if (i < n && s[i] == '%') {
        for (++i; i < n && (s[i] == '0' || s[i] == '1'); ++i) v = v * 2u + uint32_t(s[i] - '0');
    } else {
        for (; i < n && s[i] >= '0' && s[i] <= '9'; ++i) v = v * 10u + uint32_t(s[i] - '0');
    }
    if (negative) v = 0u - v;
    return int32_t(v);  // modular conversion
}

namespace {

bool endsLine(char c) { return c == '\n' || c == '\r' || c == '\0'; }

// Writing goes through a raw cursor into room reserved beforehand: a project
// is a million short lines, and per-line bookkeeping of a growing string
// costs more than the bytes themselves.
char* putText(char* out, std::string_view s) {
    for (char c : s) {
        *out = c;
        // A line end inside a value would shift every later field: it is
        // dropped by not moving past it.
        out += !(static_cast<unsigned char>(c) <= '\r' && endsLine(c));
    }
    *out++ = '\n';
    return out;
}

// Nearly every number of a drawing is a coordinate, a page or an element
// number below 1,000: those are copied whole, digits and LF, from a table
// small enough to stay in the fastest cache.
struct SmallNumber {
    char bytes[4];  // the digits, the LF, then padding
    uint8_t size;   // digits and LF
};

constexpr std::array<SmallNumber, 1000> makeSmallNumbers() {
    std::array<SmallNumber, 1000> table{};
    for (unsigned u = 0; u < 1000; ++u) {
        SmallNumber& n = table[u];
        unsigned length = 1 + (u >= 10) + (u >= 100), v = u;
        for (unsigned i = length; i-- > 0; v /= 10) n.bytes[i] = char('0' + v % 10);
        n.bytes[length] = '\n';
        n.size = uint8_t(length + 1);
    }
    return table;
}
constexpr std::array<SmallNumber, 1000> smallNumbers = makeSmallNumbers();

inline char* putNumber(char* out, int32_t v) {
    uint32_t u = uint32_t(v);
    if (v < 0) {
        *out++ = '-';
        u = 0u - u;
    }
    if (u < 1000) {
        // Four bytes always: the padding behind a short number lies in the
        // room reserved for the element and is overwritten by the next line.
        const SmallNumber& n = smallNumbers[u];
        std::memcpy(out, n.bytes, 4);
        return out + n.size;
    }
    out = std::to_chars(out, out + 10, u).ptr;
    *out++ = '\n';
    return out;
}

// Room for one element: seven numbers of at most 11 characters, thirteen line
// ends and the texts.
size_t elementSizeBound(const DrawingElement& e) {
    return 7 * 11 + 13 + e.catalogName.size() + e.kind.size() + e.snapStep.size() + e.formOrText.size() +
           e.styleOrFont.size() + e.sizeOrLibrary.size();
}

char* putElement(char* out, const DrawingElement& e) {
    out = putNumber(out, e.page);
    out = putNumber(out, e.number);
    out = putText(out, e.catalogName);
    out = putText(out, e.kind);
    out = putNumber(out, e.variant);
    out = putNumber(out, e.x1);
    out = putNumber(out, e.y1);
    out = putNumber(out, e.x2);
    out = putNumber(out, e.y2);
    out = putText(out, e.snapStep);
    out = putText(out, e.formOrText);
    out = putText(out, e.styleOrFont);
    out = putText(out, e.sizeOrLibrary);
    return out;
}

// An empty library stands for any library the catalogue knows; with no known
// library at all nothing passes.
bool libraryKnown(std::string_view library, const std::vector<std::string>& names) {
    for (const std::string& name : names)
        if (library.empty() || library == name) return true;
    return false;
}

// A text line, cut to `limit` bytes without splitting a UTF-8 character;
// true when it was cut.
bool takeText(std::string_view line, std::string& to, size_t limit = maxTextBytes) {
    if (line.size() <= limit) {
        to = line;
        return false;
    }
    size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(line[end]) & 0xC0) == 0x80) --end;
    to = line.substr(0, end);
    return true;
}

// The seven fields of the record, in file order; answers which were cut, one
// bit per field from the lowest (name) on.
constexpr unsigned pathFieldBit = 1u << 1, openedDateFieldBit = 1u << 6;
unsigned readRecord(LineReader& lines, ProjectRecord& record) {
    struct Field {
        std::string ProjectRecord::*field;
        size_t limit;
    };
    static constexpr Field fields[] = {
        {&ProjectRecord::name, maxNameBytes},         {&ProjectRecord::path, maxPathBytes},
        {&ProjectRecord::drafter, maxNameBytes},      {&ProjectRecord::currentPage, maxShortFieldBytes},
        {&ProjectRecord::pageCount, maxShortFieldBytes}, {&ProjectRecord::createdDate, maxShortFieldBytes},
        {&ProjectRecord::openedDate, maxShortFieldBytes},
    };
    unsigned cut = 0;
    for (size_t k = 0; k < std::size(fields); ++k)
        if (takeText(lines.nextLine(), record.*fields[k].field, fields[k].limit)) cut |= 1u << k;
    return cut;
}

size_t readElements(LineReader& lines, ElementList& list) {
    list.clear();
    // Roughly thirteen LFs per element; files with other line ends just grow the list.
    list.reserve(size_t(std::count(lines.pos, lines.end, '\n')) / 13 + 1);
    size_t cut = 0;
    while (!lines.atEnd()) {
        list.emplace_back();
        if (readElementBlock(lines, list.back())) ++cut;
    }
    return cut;
}

}  // namespace

void writeElementBlock(std::string& out, const DrawingElement& e) {
    const size_t used = out.size();
    out.resize(used + elementSizeBound(e));
    char* end = putElement(out.data() + used, e);
    out.resize(size_t(end - out.data()));
}

bool readElementBlock(LineReader& lines, DrawingElement& e) {
    bool cut = false;
    e.page = numberFromLine(lines.nextLine());
    e.number = numberFromLine(lines.nextLine());
    cut |= takeText(lines.nextLine(), e.catalogName);
    cut |= takeText(lines.nextLine(), e.kind);
    e.variant = numberFromLine(lines.nextLine());
    e.x1 = numberFromLine(lines.nextLine());
    e.y1 = numberFromLine(lines.nextLine());
    e.x2 = numberFromLine(lines.nextLine());
    e.y2 = numberFromLine(lines.nextLine());
    cut |= takeText(lines.nextLine(), e.snapStep);
    cut |= takeText(lines.nextLine(), e.formOrText);
    cut |= takeText(lines.nextLine(), e.styleOrFont);
    cut |= takeText(lines.nextLine(), e.sizeOrLibrary);
    return cut;
}

void tellCuts(const ReadCuts& cuts) {
    tellCutTexts(cuts.texts);
    if (cuts.headerFields == 0) return;
    showMessage(lang(Text::TextsShortenedTitle),
                lang(Text::HeaderShortenedText) + std::to_string(maxNameBytes) + lang(Text::HeaderShortenedShortFields) +
                    std::to_string(maxShortFieldBytes) + "\n" + lang(Text::HeaderShortenedCount) +
                    std::to_string(cuts.headerFields),
                MessageKind::Notice);
}

void tellCutTexts(size_t count) {
    if (count == 0) return;
    showMessage(lang(Text::TextsShortenedTitle),
                lang(Text::TextsShortenedText) + std::to_string(maxTextBytes) + "\n" + lang(Text::TextsShortenedCount) +
                    std::to_string(count),
                MessageKind::Notice);
}

namespace {

// Formats the file in pieces that stay in the processor's cache and hands
// each piece to the file: a project of a hundred thousand elements never
// exists as a whole in memory, and no page of a fresh buffer is touched twice.
bool streamProjectFile(const ByteSink& hand, const ProjectRecord& record, const ElementList& list) {
    constexpr size_t chunk = 256 * 1024;
    std::unique_ptr<char[]> buffer;
    try {
        buffer = std::make_unique_for_overwrite<char[]>(chunk);
    } catch (const std::bad_alloc&) {
        return false;
    }
    char* const begin = buffer.get();
    char* p = begin;
    auto flush = [&] {
        bool ok = hand(begin, size_t(p - begin));
        p = begin;
        return ok;
    };
    const std::string_view head[] = {projectFileHeader,   record.name,      record.path,
                                      record.drafter,      record.currentPage, record.pageCount,
                                      record.createdDate, record.openedDate};
    for (std::string_view line : head) {
        if (line.size() + 1 > chunk - size_t(p - begin) && !flush()) return false;
        if (line.size() + 1 > chunk) {  // a record field longer than a whole piece
            std::string one(line.size() + 1, '\0');
            one.resize(size_t(putText(one.data(), line) - one.data()));
            if (!hand(one.data(), one.size())) return false;
            continue;
        }
        p = putText(p, line);
    }
    for (const DrawingElement& e : list) {
        const size_t need = elementSizeBound(e);
        if (need > chunk - size_t(p - begin)) {
            if (!flush()) return false;
            if (need > chunk) {  // an element with texts longer than a whole piece
                std::string one;
                writeElementBlock(one, e);
                if (!hand(one.data(), one.size())) return false;
                continue;
            }
        }
        p = putElement(p, e);
    }
    return flush();
}

}  // namespace

bool writeProjectFile(const std::string& path, const ProjectRecord& record, const ElementList& list,
                      FileStamp* written) {
    return writeFileAtomically(
        path, [&](const ByteSink& sink) { return streamProjectFile(sink, record, list); }, true, written);
}

bool writeSnapshotFile(const std::string& path, const ProjectRecord& record, const ElementList& list,
                       ByteCheck* check) {
    if (!check)
        return writeFileAtomically(
            path, [&](const ByteSink& sink) { return streamProjectFile(sink, record, list); }, false);
    // Each piece is checked while it is still in the cache it was formatted in.
    ByteChecker checker;
    const bool ok = writeFileAtomically(
        path,
        [&](const ByteSink& sink) {
            return streamProjectFile(
                [&](const char* bytes, size_t size) {
                    checker.add(bytes, size);
                    return sink(bytes, size);
                },
                record, list);
        },
        false);
    *check = ok ? checker.result() : ByteCheck{};
    return ok;
}

bool loadProjectBytes(const std::string& path, ProjectBytes& out) {
    // Non-blocking so that a named pipe cannot hang the open; it is refused below.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    try {
        // One byte more than the size, so a file that grew meanwhile is noticed.
        size_t capacity = size_t(st.st_size) + 1;
        std::unique_ptr<char[]> buf = std::make_unique_for_overwrite<char[]>(capacity);
        size_t used = 0;
        for (;;) {
            if (used == capacity) {
                size_t bigger = capacity * 2;
                std::unique_ptr<char[]> grown = std::make_unique_for_overwrite<char[]>(bigger);
                std::copy(buf.get(), buf.get() + used, grown.get());
                buf = std::move(grown);
                capacity = bigger;
            }
            ssize_t n = ::read(fd, buf.get() + used, capacity - used);
            if (n < 0) {
                if (errno == EINTR) continue;
                ::close(fd);
                return false;
            }
            if (n == 0) break;
            used += size_t(n);
        }
        // Read after the bytes: a file another program changes while it is
        // read shows a stamp that the next save will not find again.
        out.stamp = fileStampOfOpenFile(fd);
        ::close(fd);
        out.data = std::move(buf);
        out.size = used;
        return true;
    } catch (const std::bad_alloc&) {
        ::close(fd);
        return false;
    }
}

ProjectCheck checkProjectFile(const std::string& path, const std::vector<std::string>& libraryNames,
                              ReportText& rejection) {
    ProjectBytes file;
    if (!loadProjectBytes(path, file)) return ProjectCheck::Unreadable;
    return checkProjectBytes(file.view(), libraryNames, rejection);
}

namespace {

// A name as a message may show it: a control character would break the line.
std::string shownName(std::string_view name) {
    std::string out(name);
    for (char& c : out)
        if ((unsigned char)c < 0x20 || c == 0x7f) c = '?';
    return out;
}

// The library check of element blocks, from the reader's place to the end.
ProjectCheck checkElements(LineReader& lines, const std::vector<std::string>& libraryNames, ReportText& rejection) {
    while (!lines.atEnd()) {
        const std::string_view page = lines.nextLine();
        lines.skipLines(2);
        const std::string_view kind = lines.nextLine();
        if (isBuiltInKind(kind)) {
            lines.skipLines(9);
            continue;
        }
        lines.skipLines(8);
        std::string_view library = lines.nextLine();
        // Empty names stay accepted: a file's trailing empty line reads as
        // such an element, and it leads nowhere.
        if (!(kind.empty() || isPlainName(kind)) || !(library.empty() || isPlainName(library))) {
            const std::string Q = "\"";
            rejection = {lang(Text::InvalidSymbolNameTitle),
                         lang(Text::InvalidSymbolNameText) + "\n" + lang(Text::InvalidSymbolNamePage) + shownName(page) +
                             ": " + Q + shownName(kind) + Q + lang(Text::InvalidSymbolNameLibrary) + Q +
                             shownName(library) + Q};
            return ProjectCheck::Rejected;
        }
        if (!libraryKnown(library, libraryNames)) {
            rejection = {lang(Text::LibraryMissingTitle), lang(Text::LibraryMissingText) + "\"" + std::string(library) + "\""};
            return ProjectCheck::Rejected;
        }
    }
    return ProjectCheck::Accepted;
}

}  // namespace

ProjectCheck checkProjectBytes(std::string_view bytes, const std::vector<std::string>& libraryNames,
                               ReportText& rejection) {
    LineReader lines(bytes);
    if (lines.nextLine() != projectFileHeader) {
        rejection = {lang(Text::WrongFormatTitle), lang(Text::WrongFormatText)};
        return ProjectCheck::Rejected;
    }
    lines.skipLines(7);
    return checkElements(lines, libraryNames, rejection);
}

ProjectCheck checkElementBytes(std::string_view bytes, const std::vector<std::string>& libraryNames,
                               ReportText& rejection) {
    LineReader lines(bytes);
    return checkElements(lines, libraryNames, rejection);
}

bool readProjectFile(const std::string& path, ProjectRecord& record, ElementList& list, ReadCuts* cuts) {
    // `path` may well be the record's own path field, which the file overwrites.
    const std::string opened = path;
    ProjectBytes file;
    if (!loadProjectBytes(opened, file)) return false;
    const ReadCuts cut = readProjectBytes(file.view(), opened, record, list);
    if (cuts) *cuts = cut;
    return true;
}

ReadCuts readProjectBytes(std::string_view bytes, const std::string& path, ProjectRecord& record,
                          ElementList& list) {
    const std::string opened = path;
    LineReader lines(bytes);
    lines.nextLine();
    ReadCuts cuts;
    // The path and the opened date are replaced: a cut there loses nothing.
    const unsigned cut = readRecord(lines, record) & ~(pathFieldBit | openedDateFieldBit);
    cuts.headerFields = size_t(std::popcount(cut));
    record.path = opened;
    record.openedDate = todayDotted();
    cuts.texts = readElements(lines, list);
    return cuts;
}

bool readSnapshotFile(const std::string& path, ProjectRecord& record, ElementList& list, ByteCheck* check) {
    ProjectBytes file;
    if (!loadProjectBytes(path, file)) return false;
    if (check) *check = byteCheckOf(file.view());
    LineReader lines(file.view());
    lines.nextLine();
    readRecord(lines, record);
    readElements(lines, list);
    return true;
}
