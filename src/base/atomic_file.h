// Whole-file writes that never leave a truncated file behind: the bytes go to
// a temporary file beside the target, are flushed, and the temporary file is
// renamed over the target. Each write has a temporary file of its own, named
// ".<file name>.<pid>.<number>.vqtmp", so that two writers of one file never
// share one; a replaced file keeps its permission bits, a new one gets 0666
// less the umask. A failed write removes its temporary file and leaves the
// target as it was.
#pragma once
#include <cstddef>
#include <functional>
#include <string>

// What tells one version of a file from another without reading it: a file
// written by another program, or replaced by a checkout, differs in one of
// these. `size` is -1 for a path where no file is.
struct FileStamp {
    long long size = -1;
    long long modifiedNs = 0;
    unsigned long long inode = 0;
    unsigned long long device = 0;
    bool operator==(const FileStamp&) const = default;
};
// The stamp of the file at `path` (size -1 when there is none), of an open
// file, or of what stat told of one.
FileStamp fileStampOf(const std::string& path);
FileStamp fileStampOfOpenFile(int fd);
struct stat;
FileStamp fileStampOfStat(const struct stat& st);

bool writeFileAtomically(const std::string& path, const std::string& bytes);

// The same for a file made piece by piece: `produce` hands its bytes to the
// sink it is given (which answers false when they cannot be written) and
// answers false itself to give up. `durable` forces the bytes to disk before
// the rename; a file that never outlives the run can do without. `written`,
// when given, receives the stamp the file has under its name afterwards.
using ByteSink = std::function<bool(const char* bytes, size_t size)>;
bool writeFileAtomically(const std::string& path, const std::function<bool(const ByteSink&)>& produce,
                         bool durable = true, FileStamp* written = nullptr);

// Removes the temporary files that writes of this program left in `folder`
// when the process died before the rename: those whose process no longer
// runs (one that runs may be another program folder's instance writing into
// a shared folder), and the "<name>.tmp~" files of earlier versions. Any
// other file stays. `subfolderLevels` says how deep to go into sub-folders
// (0: the folder alone); symbolic links are never followed. Answers how many
// files were removed.
int removeStaleTemporaryFiles(const std::string& folder, int subfolderLevels = 0);

// Gives the file or folder `from` the name `to` only while nothing holds that
// name, so that a finished piece of work never replaces another's: 0 when it
// was moved, EEXIST when the name is taken (`from` then stays as it was), or
// the errno of another failure. Both names lie on one file system.
int renameWithoutReplacing(const std::string& from, const std::string& to);

// Reads a whole file; false when it cannot be opened or read.
bool readWholeFile(const std::string& path, std::string& bytes);

// True when something exists at path / when it is a folder / its size (-1 when missing).
bool pathExists(const std::string& path);
bool isFolder(const std::string& path);
long long fileSize(const std::string& path);
// True when the folder holds an entry of that name, whatever it is: a link
// that leads nowhere takes its name as much as a file does.
bool nameTaken(const std::string& path);
