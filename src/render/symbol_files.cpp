#include "render/symbol_files.h"

#include "base/atomic_file.h"
#include "base/resets.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <unordered_map>

namespace {

// The file's stamp and its change time: a copy that keeps the modification
// time of what it replaces still changes that.
struct Stamp {
    FileStamp file;
    long long changedNs = 0;
    bool operator==(const Stamp&) const = default;
};

long long nanoseconds(const timespec& t) { return (long long)t.tv_sec * 1000000000LL + t.tv_nsec; }

Stamp stampOf(const struct stat& st) { return Stamp{fileStampOfStat(st), nanoseconds(st.st_ctim)}; }

// The coarsest step file times advance in on the file systems a program
// folder may live on (two seconds: FAT); a file last changed less than this
// before it was read may change again without changing its stamp.
constexpr long long timeStepNs = symbolFileTimeStepNs;

long long nowNs() {
    timespec t;
    clock_gettime(CLOCK_REALTIME, &t);
    return nanoseconds(t);
}

struct Entry {
    Stamp stamp;
    bool settled = false;      // read clearly after its last change: the stamp tells
    unsigned long long checkedInPass = 0;
    long long bytes = 0;       // what it holds in memory, for the budget
    SymbolMaskFile mask;
    Raster picture;
};

// All kept files together hold at most this much; the keep starts afresh
// when another file would pass it. A full library is a few megabytes.
constexpr long long keepBudgetBytes = 64LL << 20;

struct SymbolFileKeep {
    std::unordered_map<std::string, Entry> masks;
    std::unordered_map<std::string, Entry> pictures;
    long long bytes = 0;
    long long reads = 0;
    unsigned long long pass = 0;  // the pass running, when depth > 0
    int depth = 0;
    long long clockAheadNs = 0;   // see moveSymbolFileClockAhead
};
SymbolFileKeep keep;

void forget(std::unordered_map<std::string, Entry>& map, const std::string& path) {
    auto it = map.find(path);
    if (it == map.end()) return;
    keep.bytes -= it->second.bytes;
    map.erase(it);
}

// Makes room for `bytes` more.
void budget(long long bytes) {
    if (keep.bytes + bytes <= keepBudgetBytes) return;
    keep.masks.clear();
    keep.pictures.clear();
    keep.bytes = 0;
}

bool checkedThisPass(const Entry& e) { return keep.depth > 0 && e.checkedInPass == keep.pass; }

// The entry of `path` when it can be used as it is: checked in this pass, or
// its stamp the file's and trusted. `now` is the file's stat when it was taken.
Entry* usable(std::unordered_map<std::string, Entry>& map, const std::string& path, const struct stat& now) {
    auto it = map.find(path);
    if (it == map.end()) return nullptr;
    Entry& e = it->second;
    if (!e.settled || !(e.stamp == stampOf(now))) return nullptr;
    e.checkedInPass = keep.pass;
    return &e;
}

Entry& store(std::unordered_map<std::string, Entry>& map, const std::string& path, Entry&& e, long long readStartNs) {
    forget(map, path);
    budget(e.bytes);
    e.settled = std::max(e.stamp.file.modifiedNs, e.stamp.changedNs) + timeStepNs < readStartNs;
    e.checkedInPass = keep.pass;
    keep.bytes += e.bytes;
    ++keep.reads;
    return map[path] = std::move(e);
}

int32_t le32s(const unsigned char* p) {
    return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}

struct OpenFile {
    int fd = -1;
    ~OpenFile() { if (fd >= 0) ::close(fd); }
};

// The whole file of `size` bytes, up to `limit` + 1 bytes (a file that grew
// past the limit while it was read comes back longer than the limit).
bool readUpTo(int fd, long long size, std::string& bytes, long long limit) {
    bytes.resize(size_t(std::min(size, limit)) + 1);
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) break;
        done += size_t(n);
        if (done == bytes.size() && done <= size_t(limit)) bytes.resize(std::min(done * 2, size_t(limit) + 1));
    }
    bytes.resize(done);
    return true;
}

}  // namespace

KeptFile keptSymbolMask(const std::string& path, const SymbolMaskFile*& mask) {
    mask = nullptr;
    auto known = keep.masks.find(path);
    if (known != keep.masks.end() && checkedThisPass(known->second)) {
        mask = &known->second.mask;
        return KeptFile::Kept;
    }
    struct stat now;
    if (::stat(path.c_str(), &now) != 0 || !S_ISREG(now.st_mode)) {
        forget(keep.masks, path);
        return KeptFile::Unreadable;
    }
    if (const Entry* e = usable(keep.masks, path, now)) {
        mask = &e->mask;
        return KeptFile::Kept;
    }
    if (now.st_size > keptMaskBytes) {
        forget(keep.masks, path);
        return KeptFile::TooLarge;
    }

    // The stamp is taken from the open file before it is read: a change
    // while it is read gives the next use another stamp, and a new reading.
    const long long readStart = nowNs() + keep.clockAheadNs;
    OpenFile file;
    file.fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat opened;
    std::string bytes;
    if (file.fd < 0 || ::fstat(file.fd, &opened) != 0 || !S_ISREG(opened.st_mode) ||
        !readUpTo(file.fd, opened.st_size, bytes, keptMaskBytes)) {
        forget(keep.masks, path);
        return KeptFile::Unreadable;
    }
    if ((long long)bytes.size() > keptMaskBytes) {
        forget(keep.masks, path);
        return KeptFile::TooLarge;
    }
    Entry e;
    e.stamp = stampOf(opened);
    // A file cut short anywhere reads its missing bytes as zero.
    bytes.resize(std::max<size_t>(8, (bytes.size() + 3) / 4 * 4), '\0');
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    e.mask.width = le32s(p);
    e.mask.height = le32s(p + 4);
    e.mask.values.resize((bytes.size() - 8) / 4);
    for (size_t i = 0; i < e.mask.values.size(); ++i) e.mask.values[i] = le32s(p + 8 + 4 * i);
    e.bytes = (long long)(e.mask.values.size() * sizeof(int32_t) + path.size()) + 64;
    mask = &store(keep.masks, path, std::move(e), readStart).mask;
    return KeptFile::Kept;
}

const Raster* keptSymbolPicture(const std::string& path) {
    auto known = keep.pictures.find(path);
    if (known != keep.pictures.end() && checkedThisPass(known->second)) return &known->second.picture;
    struct stat now;
    if (::stat(path.c_str(), &now) != 0 || !S_ISREG(now.st_mode)) {
        forget(keep.pictures, path);
        return nullptr;
    }
    if (const Entry* e = usable(keep.pictures, path, now)) return &e->picture;

    // The loader opens the file by its path: the stamp taken before it may
    // belong to an older version than the picture, which only costs a
    // reading more at the next use.
    const long long readStart = nowNs() + keep.clockAheadNs;
    Entry e;
    e.stamp = stampOf(now);
    if (!loadImageFile(path, e.picture)) {
        forget(keep.pictures, path);
        return nullptr;
    }
    e.bytes = (long long)(e.picture.pixels.size() + path.size()) + 64;
    return &store(keep.pictures, path, std::move(e), readStart).picture;
}

SymbolFilePass::SymbolFilePass() {
    if (keep.depth++ == 0) ++keep.pass;
}

SymbolFilePass::~SymbolFilePass() { --keep.depth; }

long long symbolFileReads() { return keep.reads; }

void moveSymbolFileClockAhead(long long ns) { keep.clockAheadNs += ns; }

void dropKeptSymbolFiles() {
    const int depth = keep.depth;
    const unsigned long long pass = keep.pass;
    keep = SymbolFileKeep{};
    // A pass running while the keep is emptied goes on as a pass.
    keep.depth = depth;
    keep.pass = pass + 1;
}

namespace {
[[maybe_unused]] const bool symbolFilesResetRegistered = registerReset("symbol files", dropKeptSymbolFiles);
}  // namespace
