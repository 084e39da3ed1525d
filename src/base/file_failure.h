// The one shape of a failure that names a file: what went wrong (one of the
// fatal report kinds) and the file. Readers, writers and drawing hand it back
// and show nothing; their caller decides between the fatal report, a notice
// and, on the command line, a line on the error stream.
#pragma once
#include <string>

#include "base/messages.h"

struct FileFailure {
    FatalReport report = FatalReport::FileRead;
    std::string file;  // the file or folder it names; empty: nothing failed
    bool failed() const { return !file.empty(); }
};

// The failure as a notice, the program going on.
inline void noticeReport(const FileFailure& failure) { noticeReport(failure.report, failure.file); }
// The failure as the fatal report: the program ends.
[[noreturn]] inline void fatalReport(const FileFailure& failure) { fatalReport(failure.report, failure.file); }
