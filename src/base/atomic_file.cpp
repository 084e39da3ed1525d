#include "base/atomic_file.h"
#include "base/paths.h"

#include <algorithm>
#include <vector>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char* temporarySuffix = ".vqtmp";
constexpr const char* oldTemporarySuffix = ".tmp~";

bool endsWith(const std::string& s, const char* suffix) {
    const size_t n = std::strlen(suffix);
    return s.size() >= n && s.compare(s.size() - n, n, suffix) == 0;
}

bool allDigits(const std::string& s) {
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

bool writeAll(int fd, const char* p, size_t left) {
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        left -= size_t(n);
    }
    return true;
}

// Numbers the temporary files of this process; with the pid in the name two
// processes never meet, and a file left by an earlier process of the same
// pid is stepped over by the exclusive create.
std::atomic<unsigned long long> temporaryCounter{0};

// The temporary file of one write, removed again unless the rename took it,
// also when the producer throws.
struct TemporaryFile {
    std::string path;
    int fd = -1;
    bool renamed = false;
    ~TemporaryFile() {
        if (fd >= 0) ::close(fd);
        if (!path.empty() && !renamed) ::unlink(path.c_str());
    }
};

bool createTemporary(const std::string& folder, const std::string& name, mode_t mode, TemporaryFile& tmp) {
    // A long target name is shortened in the temporary name, which has to
    // stay within the system's limit for one name.
    const std::string shown = name.substr(0, std::min<size_t>(name.size(), NAME_MAX - 64));
    const std::string prefix = folder + "." + shown + "." + std::to_string(long(::getpid())) + ".";
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string candidate = prefix + std::to_string(temporaryCounter.fetch_add(1)) + temporarySuffix;
        int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0) {
            tmp.path = std::move(candidate);
            tmp.fd = fd;
            return true;
        }
        if (errno != EEXIST && errno != EINTR) return false;
    }
    return false;
}

// Best effort: makes the rename itself survive a power cut on file systems
// that need it; the new content is already complete either way.
void syncFolder(const std::string& folder) {
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    if (::fsync(fd) != 0) {}  // nothing to do about it: the write itself succeeded
    ::close(fd);
}

// The pid in a name ".<file>.<pid>.<number>.vqtmp"; 0 when the name is not one.
pid_t temporaryFilePid(const std::string& name) {
    if (name.size() < 2 || name[0] != '.' || !endsWith(name, temporarySuffix)) return 0;
    const std::string stem = name.substr(0, name.size() - std::strlen(temporarySuffix));
    const size_t numberDot = stem.rfind('.');
    if (numberDot == std::string::npos || numberDot == 0 || !allDigits(stem.substr(numberDot + 1))) return 0;
    const size_t pidDot = stem.rfind('.', numberDot - 1);
    // The file name between the leading dot and the pid is never empty.
    if (pidDot == std::string::npos || pidDot < 2) return 0;
    const std::string pidText = stem.substr(pidDot + 1, numberDot - pidDot - 1);
    if (!allDigits(pidText) || pidText.size() > 9) return 0;
    const long pid = std::stol(pidText);
    return pid > 0 ? pid_t(pid) : 0;
}

bool isStaleTemporaryFile(const std::string& name) {
    if (endsWith(name, oldTemporarySuffix)) return name.size() > std::strlen(oldTemporarySuffix);
    const pid_t pid = temporaryFilePid(name);
    // A process of another user answers EPERM: it runs all the same.
    return pid > 0 && ::kill(pid, 0) != 0 && errno == ESRCH;
}

// A fixed place for a test to kill a writer at, which a kill timed from
// outside meets only by chance: VQ_TEST_STOP_WRITE="<file name>@<point>"
// stops the process (SIGSTOP) in the atomic write of a file of that name,
// where <point> is a number of bytes in the temporary file, "complete" (all
// bytes written and forced to disk, not yet renamed) or "renamed" (just
// after the rename). The test then finds the process stopped and kills it.
struct StopPoint {
    std::string name;
    long long bytes = -1;
    bool complete = false;
    bool renamed = false;
};

StopPoint readStopPoint() {
    StopPoint p;
    const char* text = std::getenv("VQ_TEST_STOP_WRITE");
    if (!text) return p;
    const std::string spec = text;
    const size_t at = spec.rfind('@');
    if (at == std::string::npos || at == 0) return p;
    const std::string point = spec.substr(at + 1);
    if (point == "complete") p.complete = true;
    else if (point == "renamed") p.renamed = true;
    else if (allDigits(point) && point.size() < 16) p.bytes = std::stoll(point);
    else return p;
    p.name = spec.substr(0, at);
    return p;
}

const StopPoint& stopPoint() {
    static const StopPoint p = readStopPoint();
    return p;
}

bool stopsHere(const std::string& name) { return !stopPoint().name.empty() && stopPoint().name == name; }

void stopForTest() { ::raise(SIGSTOP); }

}  // namespace

FileStamp fileStampOfStat(const struct stat& st) {
    FileStamp s;
    s.size = (long long)st.st_size;
    s.modifiedNs = (long long)st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec;
    s.inode = (unsigned long long)st.st_ino;
    s.device = (unsigned long long)st.st_dev;
    return s;
}

FileStamp fileStampOf(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return FileStamp{};
    return fileStampOfStat(st);
}

FileStamp fileStampOfOpenFile(int fd) {
    struct stat st;
    if (::fstat(fd, &st) != 0) return FileStamp{};
    return fileStampOfStat(st);
}

bool writeFileAtomically(const std::string& path, const std::function<bool(const ByteSink&)>& produce,
                         bool durable, FileStamp* written) {
    const std::string folder = folderOf(path);
    const std::string name = fileNameOf(path);
    if (name.empty()) return false;

    // A replaced file keeps its mode; while the bytes are written the
    // temporary file is private, so a private target is never readable
    // through it.
    struct stat st;
    const bool replaces = ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
    TemporaryFile tmp;
    if (!createTemporary(folder, name, replaces ? 0600 : 0666, tmp)) return false;

    const int fd = tmp.fd;
    const bool stopping = stopsHere(name);
    long long handed = 0;
    const ByteSink sink = [fd, stopping, &handed](const char* bytes, size_t size) {
        const long long stopAt = stopping ? stopPoint().bytes : -1;
        if (stopAt >= handed && stopAt < handed + (long long)size) {
            const size_t before = size_t(stopAt - handed);
            if (!writeAll(fd, bytes, before)) return false;
            stopForTest();
            bytes += before;
            size -= before;
            handed += (long long)before;
        }
        handed += (long long)size;
        return writeAll(fd, bytes, size);
    };
    if (!produce(sink)) return false;
    // After the writes, which clear set-id bits on the way.
    if (replaces && ::fchmod(fd, st.st_mode & 07777) != 0) {}  // a file system without modes keeps 0600
    if (durable && ::fsync(fd) != 0) return false;
    // The rename keeps the file's inode and modification time: the stamp read
    // now is the one the target has afterwards.
    if (written) *written = fileStampOfOpenFile(fd);
    tmp.fd = -1;
    if (::close(fd) != 0) return false;
    if (stopping && stopPoint().complete) stopForTest();
    if (::rename(tmp.path.c_str(), path.c_str()) != 0) return false;
    tmp.renamed = true;
    if (durable) syncFolder(folder);
    if (stopping && stopPoint().renamed) stopForTest();
    return true;
}

bool writeFileAtomically(const std::string& path, const std::string& bytes) {
    return writeFileAtomically(path, [&](const ByteSink& sink) { return sink(bytes.data(), bytes.size()); });
}

int removeStaleTemporaryFiles(const std::string& folder, int subfolderLevels) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return 0;
    const std::string prefix = withTrailingSlash(folder);
    std::vector<std::string> subfolders;
    int removed = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        struct stat st;
        if (::lstat((prefix + name).c_str(), &st) != 0) continue;
        if (S_ISDIR(st.st_mode)) {
            if (subfolderLevels > 0) subfolders.push_back(prefix + name);
        } else if (S_ISREG(st.st_mode) && isStaleTemporaryFile(name) && ::unlink((prefix + name).c_str()) == 0) {
            ++removed;
        }
    }
    ::closedir(dir);
    for (const std::string& sub : subfolders) removed += removeStaleTemporaryFiles(sub, subfolderLevels - 1);
    return removed;
}

int renameWithoutReplacing(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
    // A file system that cannot refuse to replace in the rename itself: the
    // name is claimed first by a call that fails on a taken name, a hard link
    // for a file, an empty folder for a folder (which the rename then
    // replaces, as it replaces only an empty one).
    struct stat st;
    if (::lstat(from.c_str(), &st) != 0) return errno;
    if (!S_ISDIR(st.st_mode)) {
        if (::link(from.c_str(), to.c_str()) != 0) return errno;
        ::unlink(from.c_str());
        return 0;
    }
    if (::mkdir(to.c_str(), 0700) != 0) return errno;
    if (::rename(from.c_str(), to.c_str()) != 0) {
        const int failed = errno;
        ::rmdir(to.c_str());
        return failed;
    }
    return 0;
}

bool readWholeFile(const std::string& path, std::string& bytes) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    bytes.clear();
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.append(buf, n);
    bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

bool pathExists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

bool nameTaken(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

bool isFolder(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

long long fileSize(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return -1;
    return (long long)st.st_size;
}
