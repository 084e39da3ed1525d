#include "project/projectfile.h"

#include "app/messages.h"
#include "app/shell.h"
#include "settings/atomic_file.h"

#include <algorithm>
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
// number below 1,000: those go out without a branch on their length.
char* putNumber(char* out, int32_t v) {
    uint32_t u = uint32_t(v);
    if (v < 0) {
        *out++ = '-';
        u = 0u - u;
    }
    if constexpr (std::endian::native == std::endian::little) {
        if (u < 1000) {
            // Three digits and the LF in one register, shifted so that the
            // leading zeros fall off; the stray bytes behind are overwritten
            // by the next line.
            const uint32_t word = ('0' + u / 100) | ('0' + u / 10 % 10) << 8 | ('0' + u % 10) << 16 | '\n' << 24;
            const uint32_t length = 1 + (u >= 10) + (u >= 100);
            const uint32_t shifted = word >> (8 * (3 - length));
            std::memcpy(out, &shifted, 4);
            return out + length + 1;
        }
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

// The whole file in one buffer: a project is read in two passes, and both
// walk lines much faster over memory than through a stream.
struct FileBytes {
    std::unique_ptr<char[]> data;
    size_t size = 0;
    std::string_view view() const { return {data.get(), size}; }
};

bool loadFile(const std::string& path, FileBytes& out) {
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
        ::close(fd);
        out.data = std::move(buf);
        out.size = used;
        return true;
    } catch (const std::bad_alloc&) {
        ::close(fd);
        return false;
    }
}

bool isBuiltInKind(std::string_view kind) {
    return kind == "Linie" || kind == "Rechteck" || kind == "Punkt" || kind == "Text";
}

// An empty library stands for any library the catalogue knows; with no known
// library at all nothing passes.
bool libraryKnown(std::string_view library, const std::vector<std::string>& names) {
    for (const std::string& name : names)
        if (library.empty() || library == name) return true;
    return false;
}

void readRecord(LineReader& lines, ProjectRecord& record) {
    record.name = lines.nextLine();
    record.path = lines.nextLine();
    record.drafter = lines.nextLine();
    record.currentPage = lines.nextLine();
    record.pageCount = lines.nextLine();
    record.createdDate = lines.nextLine();
    record.openedDate = lines.nextLine();
}

void readElements(LineReader& lines, ElementList& list) {
    list.clear();
    // Roughly thirteen LFs per element; files with other line ends just grow the list.
    list.reserve(size_t(std::count(lines.pos, lines.end, '\n')) / 13 + 1);
    while (!lines.atEnd()) {
        list.emplace_back();
        readElementBlock(lines, list.back());
    }
}

std::string todayDottedDate() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    if (!::localtime_r(&now, &local)) return "";
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d.%02d.%04d", local.tm_mday, local.tm_mon + 1, local.tm_year + 1900);
    return buf;
}

}  // namespace

void writeElementBlock(std::string& out, const DrawingElement& e) {
    const size_t used = out.size();
    out.resize(used + elementSizeBound(e));
    char* end = putElement(out.data() + used, e);
    out.resize(size_t(end - out.data()));
}

void readElementBlock(LineReader& lines, DrawingElement& e) {
    e.page = numberFromLine(lines.nextLine());
    e.number = numberFromLine(lines.nextLine());
    e.catalogName = lines.nextLine();
    e.kind = lines.nextLine();
    e.variant = numberFromLine(lines.nextLine());
    e.x1 = numberFromLine(lines.nextLine());
    e.y1 = numberFromLine(lines.nextLine());
    e.x2 = numberFromLine(lines.nextLine());
    e.y2 = numberFromLine(lines.nextLine());
    e.snapStep = lines.nextLine();
    e.formOrText = lines.nextLine();
    e.styleOrFont = lines.nextLine();
    e.sizeOrLibrary = lines.nextLine();
}

std::string projectFileContent(const ProjectRecord& record, const ElementList& list) {
    const std::string_view head[] = {projectFileHeader,   record.name,      record.path,
                                      record.drafter,      record.currentPage, record.pageCount,
                                      record.createdDate, record.openedDate};
    size_t room = 0;
    for (std::string_view line : head) room += line.size() + 1;
    // A guess at the typical element; the walk below grows the buffer when an
    // element needs more, so the list is read only once.
    room += list.size() * 64;
    std::string out;
    out.resize(room);
    char* p = out.data();
    for (std::string_view line : head) p = putText(p, line);
    for (const DrawingElement& e : list) {
        const size_t need = elementSizeBound(e);
        size_t used = size_t(p - out.data());
        if (out.size() - used < need) {
            out.resize(std::max(out.size() * 3 / 2, used + need));
            p = out.data() + used;
        }
        p = putElement(p, e);
    }
    out.resize(size_t(p - out.data()));
    return out;
}

bool writeProjectFile(const std::string& path, const ProjectRecord& record, const ElementList& list) {
    return writeFileAtomically(path, projectFileContent(record, list));
}

ProjectCheck checkProjectFile(const std::string& path, const std::vector<std::string>& libraryNames) {
    FileBytes file;
    if (!loadFile(path, file)) return ProjectCheck::Unreadable;
    LineReader lines(file.view());
    if (lines.nextLine() != projectFileHeader) {
        showMessage(lang(54), lang(55), msgNotice);
        return ProjectCheck::Rejected;
    }
    lines.skipLines(7);
    while (!lines.atEnd()) {
        lines.skipLines(3);
        if (isBuiltInKind(lines.nextLine())) {
            lines.skipLines(9);
            continue;
        }
        lines.skipLines(8);
        std::string_view library = lines.nextLine();
        if (!libraryKnown(library, libraryNames)) {
            showMessage(lang(56), lang(57) + "\"" + std::string(library) + "\"", msgNotice);
            return ProjectCheck::Rejected;
        }
    }
    return ProjectCheck::Accepted;
}

bool readProjectFile(const std::string& path, ProjectRecord& record, ElementList& list) {
    // `path` may well be the record's own path field, which the file overwrites.
    const std::string opened = path;
    FileBytes file;
    if (!loadFile(opened, file)) return false;
    LineReader lines(file.view());
    lines.nextLine();
    readRecord(lines, record);
    record.path = opened;
    record.openedDate = todayDottedDate();
    readElements(lines, list);
    return true;
}

void readSnapshotFile(const std::string& path, ProjectRecord& record, ElementList& list) {
    FileBytes file;
    if (!loadFile(path, file)) fatalFileRead(path);
    LineReader lines(file.view());
    lines.nextLine();
    readRecord(lines, record);
    readElements(lines, list);
}
