// Whole-file writes: what a replaced file keeps, what a failed write leaves,
// what concurrent writers and readers see, and which leftovers the start-up
// sweep removes.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <functional>
#include <regex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "base/atomic_file.h"
#include "test_env.h"

namespace {

using Names = std::vector<std::string>;

// The mask keeps the permission bits together with setuid, setgid and sticky, and drops the file
// type; a path that cannot be stat'ed gives mode_t(-1), which matches no expected mode.
mode_t modeOf(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : mode_t(-1);
}

// umask returns the previous mask; the destructor puts it back so one case's mask does not reach
// the next case or later tests.
struct UmaskScope {
    mode_t old;
    explicit UmaskScope(mode_t mask) : old(::umask(mask)) {}
    ~UmaskScope() { ::umask(old); }
};

// Adapts a byte string to the producer form of writeFileAtomically: the producer pushes all bytes
// through the sink in one call and returns the sink's result.
bool writeBytes(const std::string& path, const std::string& bytes, bool durable) {
    return writeFileAtomically(path, [&](const ByteSink& sink) { return sink(bytes.data(), bytes.size()); }, durable);
}

// A process that has ended and been reaped: its pid runs nothing.
pid_t deadPid() {
    // The child exits at once through _exit, which runs none of the parent's atexit handlers.
    // waitpid reaps it, so the returned pid belongs to a process that has ended rather than to a
    // zombie.
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

// Each test gets its own temporary folder, which is removed after the test.
class AtomicFile : public ::testing::Test {
protected:
    std::string root;
    void SetUp() override { root = makeTempFolder(); }
    void TearDown() override { removeTree(root); }
};

TEST_F(AtomicFile, AReplacedFileKeepsItsModeANewOneFollowsTheUmask) {
    struct Case {
        const char* what;
        int existing;  // the mode of the file replaced; -1: no file yet
        mode_t umask;
        mode_t expected;
    };
    // A new file gets 0666 minus the umask: 0644 under 022, 0600 under 077. A replaced file keeps
    // its mode whatever the umask, even 0444, which forbids writing to the file itself.
    const Case cases[] = {
        {"private file", 0600, 022, 0600},
        {"group-readable file", 0640, 022, 0640},
        {"read-only file under a strict umask", 0444, 077, 0444},
        {"executable file without umask", 0750, 0, 0750},
        {"new file, usual umask", -1, 022, 0644},
        {"new file, strict umask", -1, 077, 0600},
        {"new file, no umask", -1, 0, 0666},
    };
    // n numbers the paths, so every case in both durable modes writes a fresh file: 7 cases times
    // 2 give f1 to f14.
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const bool durable : {true, false}) {
            const std::string path = root + "f" + std::to_string(++n);
            // An existing value of -1 means no file, so the write creates one.
            if (c.existing >= 0) {
                writeTextFile(path, "old");
                ASSERT_EQ(::chmod(path.c_str(), mode_t(c.existing)), 0);
            }
            // The mask is set after the old file is made, so only the write under test sees it; it
            // is restored when the iteration ends.
            UmaskScope mask(c.umask);
            ASSERT_TRUE(writeBytes(path, "new content", durable));
            EXPECT_EQ(readTextFile(path), "new content");
            EXPECT_EQ(modeOf(path), c.expected) << std::oct << "durable " << durable;
        }
    }
}

TEST_F(AtomicFile, TheTemporaryFileIsHiddenBesideTheTargetAndPrivateWhileWritten) {
    const std::string path = root + "plan.vql";
    writeTextFile(path, "old");
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    // The temporary name is the target's name after a leading dot, then this process's pid, a
    // number and .vqtmp, such as .plan.vql.1234.5.vqtmp for pid 1234.
    const std::regex ownName("\\.plan\\.vql\\." + std::to_string(::getpid()) + "\\.[0-9]+\\.vqtmp");
    Names during;
    mode_t modeDuring = 0;
    int sweptDuring = -1;
    // The producer looks at the folder after the first bytes are written, while the temporary file
    // exists but has not yet been renamed.
    ASSERT_TRUE(writeFileAtomically(path, [&](const ByteSink& sink) {
        if (!sink("new", 3)) return false;
        during = folderEntries(root);
        for (const std::string& name : during)
            if (name != "plan.vql") modeDuring = modeOf(root + name);
        // The writer runs, so its temporary file is no leftover.
        sweptDuring = removeStaleTemporaryFiles(root);
        return true;
    }));
    // Exactly two entries; a leading dot sorts before "p", so during[0] is the temporary file.
    ASSERT_EQ(during.size(), 2u);
    EXPECT_TRUE(std::regex_match(during[0], ownName)) << during[0];
    EXPECT_EQ(modeDuring, 0600u) << "a group-readable file must not be world-readable on its way";
    EXPECT_EQ(sweptDuring, 0);
    EXPECT_EQ(readTextFile(path), "new");
    // After the rename the target has 0640 again, although the temporary file was 0600 while it
    // was written.
    EXPECT_EQ(modeOf(path), 0640u);
    EXPECT_EQ(folderEntries(root), Names{"plan.vql"});

    // A relative path is written beside itself too.
    char cwd[PATH_MAX];
    // The working folder is changed so "rel.txt" resolves inside root, and it is changed back
    // before any EXPECT runs; an ASSERT failing in between would return with the folder still
    // changed.
    ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_EQ(::chdir(root.c_str()), 0);
    // A relative name has no folder part, yet the file must still land in the current folder, as
    // the folder listing below checks.
    const bool relative = writeFileAtomically("rel.txt", "r");
    ASSERT_EQ(::chdir(cwd), 0);
    EXPECT_TRUE(relative);
    EXPECT_EQ(readTextFile(root + "rel.txt"), "r");
    EXPECT_EQ(folderEntries(root), (Names{"plan.vql", "rel.txt"}));
}

TEST_F(AtomicFile, AFailedWriteLeavesTheTargetAsItWasAndNoTemporaryFile) {
    struct Case {
        const char* what;
        std::function<std::string(const std::string& folder)> prepare;  // answers the target
        std::function<bool(const std::string& target)> write;
        Names entries;       // what the folder holds afterwards
        std::string before;  // the target's content, unchanged ("" for a folder)
    };
    auto oldFile = [](const std::string& folder) {
        writeTextFile(folder + "t", "old content");
        return folder + "t";
    };
    // Each prepare step returns the target path; the first case puts a folder holding one file at
    // that name, and the write must fail and leave both.
    const Case cases[] = {
        {"the target is a folder",
         [](const std::string& folder) {
             ::mkdir((folder + "t").c_str(), 0755);
             writeTextFile(folder + "t/inside", "kept");
             return folder + "t";
         },
         [](const std::string& target) { return writeFileAtomically(target, "new"); }, {"t"}, ""},
        {"the producer gives up halfway", oldFile,
         [](const std::string& target) {
             // sink(...) && false makes the producer report failure after seven bytes were
             // written, so a partial temporary file exists and must be discarded.
             return writeFileAtomically(target, [](const ByteSink& sink) { return sink("partial", 7) && false; });
         },
         {"t"}, "old content"},
        {"the bytes cannot be written", oldFile,
         [](const std::string& target) {
             // The guard lives only inside this lambda, so the checks after it run with the file
             // size limit restored.
             FileWritesFail refused;
             return writeFileAtomically(target, std::string(10000, 'x'));
         },
         {"t"}, "old content"},
        {"the producer throws", oldFile,
         [](const std::string& target) {
             // An exception from the producer passes out of writeFileAtomically; reaching the
             // catch counts as failure, and the checks below show that no temporary file was left
             // while it unwound.
             try {
                 writeFileAtomically(target, [](const ByteSink& sink) -> bool {
                     sink("partial", 7);
                     throw std::runtime_error("out of memory");
                 });
             } catch (const std::runtime_error&) {
                 return false;
             }
             return true;
         },
         {"t"}, "old content"},
        {"the folder is missing", [](const std::string& folder) { return folder + "fehlt/t"; },
         [](const std::string& target) { return writeFileAtomically(target, "new"); }, {}, "<missing>"},
        {"the target names no file", [](const std::string& folder) { return folder; },
         [](const std::string& target) { return writeFileAtomically(target, "new"); }, {}, ""},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own numbered subfolder, so leftovers of one case cannot show up in
        // another case's entries.
        const std::string folder = root + std::to_string(++n) + "/";
        ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
        const std::string target = c.prepare(folder);
        EXPECT_FALSE(c.write(target));
        EXPECT_EQ(folderEntries(folder), c.entries);
        // A folder target is checked by the file inside it; for the case whose target is the case
        // folder itself, the empty entries list is the whole check.
        if (isFolder(target)) {
            if (target != folder) {
                EXPECT_EQ(readTextFile(target + "/inside"), "kept");
            }
        } else {
            EXPECT_EQ(readTextFile(target), c.before);
        }
    }
}

// One complete version of the file a writer writes in a round. Sizes differ
// from version to version, so that a short read cannot pass for a whole one.
std::string version(int writer, int round) {
    std::string s = "writer " + std::to_string(writer) + " round " + std::to_string(round) + "\n";
    // The size ranges from 2000 to 151999 bytes before the "\nend\n" tail: writer 1 round 0 gives
    // 2000 + 7919 = 9919, and writer 2 round 0 gives 2000 + 15838 = 17838.
    const size_t size = 2000 + size_t((writer * 7919 + round * 104729) % 150000);
    while (s.size() < size) s += char('a' + (s.size() * 7 + size_t(writer + round)) % 26);
    return s + "\nend\n";
}

bool isWholeVersion(const std::string& bytes) {
    int writer = 0, round = 0;
    // The header names the version the bytes claim to be, and they count as whole only if they
    // equal that version exactly; an empty, truncated or mixed read fails, since sscanf on ""
    // matches nothing.
    if (std::sscanf(bytes.c_str(), "writer %d round %d\n", &writer, &round) != 2) return false;
    return bytes == version(writer, round);
}

// Writer `writer` rewrites the file `rounds` times; answers how many writes failed.
int rewrite(const std::string& path, int writer, int rounds) {
    int failed = 0;
    for (int round = 0; round < rounds; ++round)
        if (!writeBytes(path, version(writer, round), false)) ++failed;
    return failed;
}

TEST_F(AtomicFile, ConcurrentWritersNeverShowAReaderLessThanOneWholeVersion) {
    // Two writers of 300 rounds each, first as threads and then as forked processes, while this
    // thread reads the file as often as it can.
    constexpr int writers = 2, rounds = 300;
    for (const bool processes : {false, true}) {
        SCOPED_TRACE(processes ? "writer processes" : "writer threads");
        const std::string path = root + (processes ? "p.vql" : "t.vql");
        // The file holds a whole version before the reader starts, so an early read never finds
        // the file missing.
        ASSERT_TRUE(writeFileAtomically(path, version(0, 0)));

        std::atomic<int> running{writers};
        std::atomic<int> failedWrites{0};
        std::vector<std::thread> threads;
        std::vector<pid_t> children;
        for (int w = 1; w <= writers; ++w) {
            if (processes) {
                const pid_t child = ::fork();
                ASSERT_GE(child, 0);
                // A child reports through its exit status, 0 only if every round succeeded; _exit
                // keeps the child from running the parent's destructors and atexit handlers.
                if (child == 0) ::_exit(rewrite(path, w, rounds) == 0 ? 0 : 1);
                children.push_back(child);
            } else {
                // The lambda captures the counters by reference; they are atomic because the
                // writer threads and the reading thread all touch them.
                threads.emplace_back([&, w] {
                    failedWrites += rewrite(path, w, rounds);
                    --running;
                });
            }
        }
        // For threads it checks the running counter. For processes it reaps each ended child
        // without blocking, counts an abnormal or non-zero exit as a failed write, and sets the
        // slot to 0 so it is not waited for again; it returns true while any child is left.
        auto writersRun = [&] {
            if (!processes) return running > 0;
            for (pid_t& child : children) {
                int status = 0;
                if (child > 0 && ::waitpid(child, &status, WNOHANG) == child) {
                    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ++failedWrites;
                    child = 0;
                }
            }
            for (pid_t child : children)
                if (child > 0) return true;
            return false;
        };
        int reads = 0, broken = 0;
        std::string firstBroken;
        while (writersRun()) {
            std::string bytes;
            ++reads;
            // A read that fails, or yields anything other than one whole version, counts as
            // broken; only the first broken read is kept for the message.
            if (!readWholeFile(path, bytes) || !isWholeVersion(bytes)) {
                if (++broken == 1) firstBroken = std::to_string(bytes.size()) + " bytes: " + bytes.substr(0, 30);
            }
        }
        // In the process run the threads vector is empty, since writersRun has already reaped
        // every child.
        for (std::thread& t : threads) t.join();
        EXPECT_EQ(failedWrites, 0);
        // At least one read must have happened, or a zero broken count would prove nothing.
        EXPECT_GT(reads, 0);
        EXPECT_EQ(broken, 0) << "of " << reads << " reads; the first: " << firstBroken;
        std::string last;
        ASSERT_TRUE(readWholeFile(path, last));
        EXPECT_TRUE(isWholeVersion(last));
    }
    // Checked after both runs: only the two target files remain and no hidden temporary file.
    EXPECT_EQ(folderEntries(root), (Names{"p.vql", "t.vql"})) << "no temporary file is left over";
}

TEST_F(AtomicFile, AWriteCutShortByAKillIsSweptAwayAtTheNextStart) {
    const std::string path = root + "plan.vql";
    writeTextFile(path, "old");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child dies inside the producer with status 0, after bytes reached the temporary file but
    // before any rename; status 1 would mean the producer had returned.
    if (child == 0) {
        writeFileAtomically(path, [](const ByteSink& sink) -> bool {
            sink("half", 4);
            ::_exit(0);  // the process dies between the bytes and the rename
        });
        ::_exit(1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const Names left = folderEntries(root);
    // The leftover carries the child's pid, whose process has now ended, so the sweep may treat it
    // as stale.
    ASSERT_EQ(left.size(), 2u) << "the killed write left its temporary file";
    EXPECT_TRUE(std::regex_match(left[0], std::regex("\\.plan\\.vql\\." + std::to_string(child) + "\\.[0-9]+\\.vqtmp")))
        << left[0] << " is named after the target and the process";
    // Exactly one file is removed, and the target still reads "old" because the rename never
    // happened.
    EXPECT_EQ(removeStaleTemporaryFiles(root), 1);
    EXPECT_EQ(folderEntries(root), Names{"plan.vql"});
    EXPECT_EQ(readTextFile(path), "old");
}

TEST_F(AtomicFile, TheSweepRemovesOnlyLeftoversOfProcessesThatEnded) {
    // dead is the pid of a process that has ended; live is this process's pid, whose temporary
    // files count as writes still in progress.
    const std::string dead = std::to_string(deadPid());
    const std::string live = std::to_string(::getpid());
    enum Kind { File, Folder, Link };
    struct Case {
        std::string name;
        Kind kind;
        bool removed;
    };
    // The table removes hidden files named .<name>.<ended pid>.<number>.vqtmp and files ending in
    // .tmp~. It keeps names with a live pid, a missing part, a non-numeric, zero or overlong pid,
    // names that are only a suffix, and any folder or link.
    const Case cases[] = {
        {".plan.vql." + dead + ".3.vqtmp", File, true},
        {".Preferences." + dead + ".0.vqtmp", File, true},
        {".a.b.c." + dead + ".12345678901234.vqtmp", File, true},
        {"plan.vql.tmp~", File, true},   // earlier versions' fixed name
        {"x.tmp~", File, true},
        {".plan.vql." + live + ".3.vqtmp", File, false},  // a write in progress
        {"x.vql", File, false},
        {".hidden", File, false},
        {"a.vqtmp.txt", File, false},
        {"plan.vql." + dead + ".3.vqtmp", File, false},  // not hidden: not a name this program makes
        {"." + dead + ".3.vqtmp", File, false},          // no file name
        {".x." + dead + ".vqtmp", File, false},          // no number
        {".x.12a.3.vqtmp", File, false},
        {".x.0.3.vqtmp", File, false},  // pid 0 would ask about the whole process group
        {".x.99999999999999999999.3.vqtmp", File, false},
        {".tmp~", File, false},
        {".vqtmp", File, false},
        {"x.tmp~.bak", File, false},
        {".d." + dead + ".3.vqtmp", Folder, false},
        {"d.tmp~", Folder, false},
        {".l." + dead + ".3.vqtmp", Link, false},
    };
    Names kept;
    int removed = 0;
    for (const Case& c : cases) {
        const std::string path = root + c.name;
        switch (c.kind) {
        case File: writeTextFile(path, "x"); break;
        case Folder: ASSERT_EQ(::mkdir(path.c_str(), 0755), 0); break;
        case Link: ASSERT_EQ(::symlink("x.vql", path.c_str()), 0); break;
        }
        // The expected count and the kept list both come from the table, so a new case needs no
        // other change.
        if (c.removed)
            ++removed;
        else
            kept.push_back(c.name);
    }
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(removeStaleTemporaryFiles(root), removed);
    EXPECT_EQ(folderEntries(root), kept);
    // The first sweep removed everything it should, so a second sweep removes nothing.
    EXPECT_EQ(removeStaleTemporaryFiles(root), 0) << "a second sweep finds nothing";
    // The link is neither removed nor followed: x.vql, which it points to, still reads "x".
    EXPECT_EQ(readTextFile(root + ".l." + dead + ".3.vqtmp"), "x") << "the link's file stays too";
}

TEST_F(AtomicFile, TheSweepGoesAsDeepIntoSubFoldersAsAsked) {
    const std::string dead = std::to_string(deadPid());
    const std::string stale = ".s.bmp." + dead + ".1.vqtmp";
    ASSERT_EQ(::mkdir((root + "lib").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir((root + "lib/sym").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir((root + "lib/sym/deeper").c_str(), 0755), 0);
    // A link to a folder is not followed, whatever the depth.
    const std::string elsewhere = makeTempFolder();
    writeTextFile(elsewhere + stale, "x");
    // root/link leads to a folder outside root that holds a stale name; every case checks that
    // this name is never removed.
    ASSERT_EQ(::symlink(elsewhere.c_str(), (root + "link").c_str()), 0);
    struct Case {
        int levels;
        Names top, lib, sym, deeper;
    };
    // levels is how many levels below root are swept: 0 sweeps root only, 1 adds lib, 2 adds
    // lib/sym, 3 adds lib/sym/deeper. keep.bmp and 1000.bmp always stay, and old.bmp.tmp~ goes
    // from level 2 on.
    const Case cases[] = {
        {0, {"lib", "link"}, {stale, "keep.bmp", "sym"}, {"1000.bmp", "deeper", "old.bmp.tmp~"}, {stale}},
        {1, {"lib", "link"}, {"keep.bmp", "sym"}, {"1000.bmp", "deeper", "old.bmp.tmp~"}, {stale}},
        {2, {"lib", "link"}, {"keep.bmp", "sym"}, {"1000.bmp", "deeper"}, {stale}},
        {3, {"lib", "link"}, {"keep.bmp", "sym"}, {"1000.bmp", "deeper"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.levels);
        // All files are written again before each case, so every level starts from the same tree.
        writeTextFile(root + stale, "x");
        writeTextFile(root + "lib/" + stale, "x");
        writeTextFile(root + "lib/keep.bmp", "x");
        writeTextFile(root + "lib/sym/1000.bmp", "x");
        writeTextFile(root + "lib/sym/old.bmp.tmp~", "x");
        writeTextFile(root + "lib/sym/deeper/" + stale, "x");
        removeStaleTemporaryFiles(root, c.levels);
        EXPECT_EQ(folderEntries(root), c.top);
        EXPECT_EQ(folderEntries(root + "lib"), c.lib);
        EXPECT_EQ(folderEntries(root + "lib/sym"), c.sym);
        EXPECT_EQ(folderEntries(root + "lib/sym/deeper"), c.deeper);
        EXPECT_EQ(folderEntries(elsewhere), Names{stale});
    }
    removeTree(elsewhere);
    // A missing folder sweeps nothing and returns 0 instead of failing.
    EXPECT_EQ(removeStaleTemporaryFiles(root + "fehlt", 3), 0);
}

// A finished piece of work takes a name only while nothing holds it: a file,
// a folder (an empty one too, which a plain rename would replace) and a link
// leading nowhere all keep theirs, and the work stays where it was.
TEST_F(AtomicFile, ARenameWithoutReplacingTakesOnlyAFreeName) {
    struct Case {
        const char* what;
        bool folder;                                   // a folder is moved, else a file
        std::function<void(const std::string&)> take;  // puts something at the target's name
        // 0 on success, otherwise the error number renameWithoutReplacing returns.
        int result;
    };
    const Case cases[] = {
        {"a file to a free name", false, [](const std::string&) {}, 0},
        {"a folder to a free name", true, [](const std::string&) {}, 0},
        {"a file onto a file", false, [](const std::string& to) { writeTextFile(to, "keep"); }, EEXIST},
        {"a folder onto an empty folder", true, [](const std::string& to) { ::mkdir(to.c_str(), 0755); }, EEXIST},
        {"a folder onto a file", true, [](const std::string& to) { writeTextFile(to, "keep"); }, EEXIST},
        {"a file onto a link to nowhere", false,
         [](const std::string& to) { ASSERT_EQ(::symlink("nirgends", to.c_str()), 0); }, EEXIST},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The root is made again for each case, so whatever one case put at the target name is
        // gone for the next.
        removeTree(root);
        ASSERT_EQ(::mkdir(root.c_str(), 0755), 0);
        const std::string from = root + ".work", to = root + "Plan_1";
        if (c.folder) {
            ASSERT_EQ(::mkdir(from.c_str(), 0755), 0);
            writeTextFile(from + "/1.bmp", "new");
        } else {
            writeTextFile(from, "new");
        }
        c.take(to);
        // The listing taken before the attempt lets a refused rename be shown to change nothing,
        // the dangling link included.
        const Names before = folderEntries(root);
        EXPECT_EQ(renameWithoutReplacing(from, to), c.result);
        if (c.result == 0) {
            // On success .work is gone, Plan_1 is the only entry, and it holds the moved content.
            EXPECT_EQ(folderEntries(root), Names{"Plan_1"});
            EXPECT_EQ(readTextFile(c.folder ? to + "/1.bmp" : to), "new");
        } else {
            EXPECT_EQ(folderEntries(root), before);
            EXPECT_EQ(readTextFile(c.folder ? from + "/1.bmp" : from), "new");
        }
    }
}

}  // namespace
