/*
 * Creates hidden per-process work folders named ".<base>.<pid>.<counter><ending>" inside a parent.
 * It also reads such names back, finds folders whose process no longer exists, and empties and
 * removes a folder. makeWorkFolder writes the format that parseWorkFolderName reads, so the two
 * must change together. The parent is joined by plain concatenation, so it must end in "/" or be
 * empty for the current folder.
 */
#include "base/work_folder.h"
#include "base/atomic_file.h"

#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <utility>
#include <vector>

namespace {

// It is atomic, so threads of one process never draw the same number.
std::atomic<unsigned long long> workCounter{0};

bool allDigits(const std::string& s) {
    return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos;
}
bool endsWith(const std::string& s, const std::string& end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

std::string makeWorkFolder(const std::string& parent, const std::string& base, const char* ending) {
    // The base is cut to NAME_MAX - 64 bytes, leaving room for the dots, pid, counter and ending.
    const std::string shown = base.substr(0, std::min<size_t>(base.size(), NAME_MAX - 64));
    const std::string prefix = parent + "." + shown + "." + std::to_string(long(::getpid())) + ".";
    // There are up to 100 tries: EEXIST or EINTR moves on to the next counter, and any other error
    // returns "". On success the result ends in "/".
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string work = prefix + std::to_string(workCounter.fetch_add(1)) + ending;
        if (::mkdir(work.c_str(), 0777) == 0) return work + "/";
        if (errno != EEXIST && errno != EINTR) return {};
    }
    return {};
}

// With ending ".tmp", ".proj.1234.7.tmp" gives stem ".proj.1234.7", base "proj" and pid 1234. Both
// dots are found from the right, so a base may itself hold dots. A pid of more than 9 digits is
// refused so that stol fits it, and any mismatch returns a default WorkFolderName.
WorkFolderName parseWorkFolderName(const std::string& name, const char* ending) {
    if (name.empty() || name[0] != '.' || !endsWith(name, ending)) return {};
    const std::string stem = name.substr(0, name.size() - std::strlen(ending));
    const size_t numberDot = stem.rfind('.');
    if (numberDot == std::string::npos || numberDot == 0 || !allDigits(stem.substr(numberDot + 1))) return {};
    const size_t pidDot = stem.rfind('.', numberDot - 1);
    if (pidDot == std::string::npos || pidDot == 0) return {};
    const std::string pidText = stem.substr(pidDot + 1, numberDot - pidDot - 1);
    if (!allDigits(pidText) || pidText.size() > 9) return {};
    return {stem.substr(1, pidDot - 1), std::stol(pidText)};
}

void forEachStaleWorkFolder(const std::string& parent, std::initializer_list<const char*> endings,
                            const std::function<void(const std::string& path, const char* ending)>& found) {
    DIR* dir = ::opendir(parent.empty() ? "." : parent.c_str());
    if (!dir) return;
    std::vector<std::pair<std::string, const char*>> stale;
    // Each entry is tried against every ending. kill with signal 0 only probes, and only ESRCH
    // marks the process as gone.
    while (const dirent* entry = ::readdir(dir))
        for (const char* ending : endings) {
            const long pid = parseWorkFolderName(entry->d_name, ending).pid;
            // A process of another user answers EPERM: it runs all the same.
            if (pid > 0 && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH) stale.emplace_back(parent + entry->d_name, ending);
        }
    ::closedir(dir);
    // lstat passes only real directories, not symlinks, on to found.
    struct stat st;
    for (const auto& [path, ending] : stale)
        if (::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) found(path, ending);
}

// Only non-directory entries that `made` claims are unlinked. rmdir then leaves the folder in
// place if anything else is still inside.
void removeWorkFolder(const std::string& work, bool (*made)(const std::string& name)) {
    const std::string folder = work.empty() || work.back() == '/' ? work : work + "/";
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(dir))
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0 && made(entry->d_name))
            names.push_back(folder + entry->d_name);
    ::closedir(dir);
    struct stat st;
    for (const std::string& file : names)
        if (::lstat(file.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) ::unlink(file.c_str());
    ::rmdir(folder.c_str());
}
