// The session record of crash recovery, on a file of any bytes: the reader,
// and the start-up pass that acts on what it read (moving and removing files
// of the snapshot folder, which must never reach outside it).
#include "fuzz_common.h"
#include "project/recovery.h"

#include <dirent.h>

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string folder = fuzzFolder();
    ::mkdir((folder + "Rescent").c_str(), 0755);
    // What the last run kept aside (an unreadable record's copy) goes first.
    if (DIR* d = ::opendir((folder + "Rescent").c_str())) {
        while (dirent* e = ::readdir(d))
            if (e->d_name[0] != '.') ::unlink((folder + "Rescent/" + e->d_name).c_str());
        ::closedir(d);
    }
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    std::vector<SessionEntry> entries;
    if (parseSessionRecord(bytes, entries)) {
        // What was accepted is written back as it was read.
        std::vector<SessionEntry> again;
        if (!parseSessionRecord(sessionRecordText(entries), again) || again.size() != entries.size()) std::abort();
        for (size_t i = 0; i < entries.size(); ++i)
            if (again[i].projectPath != entries[i].projectPath || again[i].name != entries[i].name ||
                again[i].stateFile != entries[i].stateFile || again[i].modified != entries[i].modified ||
                !(again[i].stateCheck == entries[i].stateCheck) || !(again[i].projectStamp == entries[i].projectStamp))
                std::abort();
    }

    // A guard file beside the snapshot folder that no record may touch.
    inputAsFile(reinterpret_cast<const uint8_t*>("x"), 1, "Data/Preferences");
    inputAsFile(reinterpret_cast<const uint8_t*>("s"), 1, "Rescent/3.vql");
    inputAsFile(data, size, "Rescent/Sitzung");
    resetRecovery();
    prepareRecovery();
    if (!pathExists(folder + "Data/Preferences")) std::abort();
    endSession();
    return 0;
}
