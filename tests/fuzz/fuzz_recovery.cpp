// The recovery decision at start-up: a session record and the state files it
// names, through the pass that decides what is offered (prepareRecovery) and
// the offer itself (every question answered No by the headless seam).
//
// The input is a flags byte, then the record, then the states separated by
// the line "#STAND#": the k-th state goes to the file the k-th entry naming
// one names. Flag bit k writes the true length and check of that state into
// the record (when it reads as one), so that intact states are reached as
// often as damaged ones. A record that does not read leaves its states under
// names of each kind the folder holds, for the states found without a record.
//
// What must hold: nothing outside the snapshot folder is touched; every state
// offered is what its record says it is; a state that fails is kept aside
// with the bytes it was found with, and is neither offered nor told again by
// the next start; the offer leaves no record, and the states aside survive
// the exit.
#include "fuzz_common.h"
#include "project/projectfile.h"
#include "app/project_commands.h"
#include "project/recovery.h"

#include <dirent.h>

#include <map>
#include <string_view>
#include <vector>

namespace {

std::vector<std::string> namesIn(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* d = ::opendir(folder.c_str())) {
        while (dirent* e = ::readdir(d)) {
            std::string n = e->d_name;
            if (n != "." && n != "..") names.push_back(n);
        }
        ::closedir(d);
    }
    return names;
}

std::string fileBytes(const std::string& path) {
    std::string bytes;
    if (!readWholeFile(path, bytes)) return "<none>";
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const std::string folder = fuzzFolder();
    const std::string rescent = folder + "Rescent/";
    ::mkdir(rescent.c_str(), 0755);
    for (const std::string& n : namesIn(rescent)) ::unlink((rescent + n).c_str());

    const unsigned flags = data[0];
    const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    constexpr std::string_view separator = "\n#STAND#\n";
    std::vector<std::string> parts;
    for (size_t from = 0;;) {
        const size_t at = rest.find(separator, from);
        parts.emplace_back(rest.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from));
        if (at == std::string_view::npos) break;
        from = at + separator.size();
    }

    std::string record = parts[0];
    std::vector<SessionEntry> entries;
    std::map<std::string, std::string> written;  // state file name -> bytes
    if (parseSessionRecord(record, entries)) {
        size_t k = 0;
        for (SessionEntry& e : entries) {
            if (e.stateFile.empty() || written.count(e.stateFile)) continue;
            ++k;
            if (k >= parts.size()) break;
            written[e.stateFile] = parts[k];
            if (k < 8 && (flags >> (k - 1) & 1)) e.stateCheck = byteCheckOf(parts[k]);
        }
        for (const auto& [name, bytes] : written)
            inputAsFile(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), "Rescent/" + name);
        bool fixed = false;
        for (SessionEntry& e : entries) fixed = fixed || e.stateCheck.taken();
        if (fixed) record = sessionRecordText(entries);
    } else {
        const char* names[] = {"1.vql", "Sicherung2.vql", "Wiederherstellung1.vql", "Fund3.vql", "7.vql"};
        for (size_t k = 1; k < parts.size() && k <= std::size(names); ++k) written[names[k - 1]] = parts[k];
        for (const auto& [name, bytes] : written)
            inputAsFile(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), "Rescent/" + name);
    }
    // A guard file beside the snapshot folder that no record may touch.
    inputAsFile(reinterpret_cast<const uint8_t*>("x"), 1, "Data/Preferences");
    inputAsFile(reinterpret_cast<const uint8_t*>(record.data()), record.size(), "Rescent/Sitzung");

    resetRecovery();
    prepareRecovery();
    if (fileBytes(folder + "Data/Preferences") != "x") std::abort();
    // Offered: a state whose bytes are those its record says.
    for (const SessionEntry& e : recovery.pending) {
        const std::string bytes = fileBytes(rescent + e.stateFile);
        if (bytes == "<none>") std::abort();
        if (e.stateCheck.taken() && !(byteCheckOf(bytes) == e.stateCheck)) std::abort();
    }
    // Kept aside: the bytes the state was found with, under a name of its own.
    std::vector<std::string> aside;
    for (const SessionEntry& e : recovery.unrecoverable) {
        if (e.stateFile.empty()) continue;
        if (e.stateFile.rfind("Beschaedigt", 0) != 0) std::abort();
        bool known = false;
        for (const auto& [name, bytes] : written) known = known || fileBytes(rescent + e.stateFile) == bytes;
        if (!known) std::abort();
        aside.push_back(e.stateFile);
    }

    // A start that ends before its questions: the next offers the same and
    // tells nothing again.
    const std::vector<SessionEntry> offered = recovery.pending;
    std::vector<SessionEntry> lost = recovery.unrecoverable;
    resetRecovery();
    prepareRecovery();
    if (!recovery.unrecoverable.empty() || recovery.pending.size() != offered.size()) std::abort();
    for (size_t i = 0; i < offered.size(); ++i)
        if (recovery.pending[i].projectPath != offered[i].projectPath) std::abort();

    // The offer, with the notices of the first start: every answer No leaves
    // no record, and the start after it finds nothing.
    recovery.unrecoverable = std::move(lost);
    offerRecovery();
    if (pathExists(sessionRecordPath())) std::abort();
    resetRecovery();
    prepareRecovery();
    if (!recovery.pending.empty() || !recovery.unrecoverable.empty()) std::abort();
    endSession();
    for (const std::string& name : aside)
        if (!pathExists(rescent + name)) std::abort();
    if (fileBytes(folder + "Data/Preferences") != "x") std::abort();
    return 0;
}
