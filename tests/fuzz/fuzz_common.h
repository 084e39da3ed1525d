// What every fuzz target shares: a scratch folder laid out like a program
// folder, and a way to hand the input to a reader that takes a file.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/atomic_file.h"
#include "base/shell.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

// A private folder with Data/ and Objects/, as the readers expect them; set
// up once per process and pointed at by the shell's folders.
inline const std::string& fuzzFolder() {
    static const std::string folder = [] {
        char name[] = "/tmp/vqfuzz.XXXXXX";
        const char* made = ::mkdtemp(name);
        if (!made) std::abort();
        std::string f = std::string(made) + "/";
        ::mkdir((f + "Data").c_str(), 0755);
        ::mkdir((f + "Objects").c_str(), 0755);
        setProgramFolder(f);
        return f;
    }();
    return folder;
}

// Writes the input to `path` (relative to the fuzz folder); its full path.
inline std::string inputAsFile(const uint8_t* data, size_t size, const std::string& path) {
    const std::string full = fuzzFolder() + path;
    FILE* f = std::fopen(full.c_str(), "wb");
    if (!f) std::abort();
    if (size && std::fwrite(data, 1, size, f) != size) std::abort();
    std::fclose(f);
    return full;
}
